// libFuzzer target: any bytes given to the XML scanner either read to the document's end, keeping its promises on
// every token, or stop with an XmlError naming a line of the document.
#include "import/XmlError.h"
#include "import/XmlScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int depth = 0;
    int line = 1;
    try {
        XmlScanner xml(bytes);
        for (;;) {
            const XmlScanner::Token token = xml.readNext();
            if (xml.lineNumber() < line)
                std::abort();
            line = xml.lineNumber();
            if (token == XmlScanner::Token::EndDocument)
                break;
            if (token == XmlScanner::Token::StartElement) {
                ++depth;
                if (xml.name().isEmpty() || !xml.name().isValidUtf8())
                    std::abort();
                xml.namespaceUri();
            } else if (token == XmlScanner::Token::EndElement) {
                if (--depth < 0 || xml.name().isEmpty())
                    std::abort();
            } else if (!xml.text().isValidUtf8() || depth == 0) {
                std::abort();
            }
        }
        if (depth != 0 || xml.readNext() != XmlScanner::Token::EndDocument)
            std::abort();
    } catch (const XmlError& error) {
        // UTF-16 and UTF-32 take at least two bytes a line.
        if (error.line() < 1 || error.line() > int(size) + 1)
            std::abort();
    }
    return 0;
}
