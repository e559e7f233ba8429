/*
 * Checks XmlScanner by feeding it byte documents and comparing what it reads with an expected
 * string. The helper tokens drives readNext until EndDocument and flattens each token into one
 * line of text. It turns a thrown XmlError into "line N: message", so well-formed and malformed
 * documents are checked with the same comparison. Table-driven slots cover tokens, encodings,
 * namespaces and failure lines, while the last two slots call readNextStartElement,
 * readElementText and skipCurrentElement directly. The helper encoded builds UTF-16 documents from
 * UTF-8 source text.
 */
#include "import/XmlError.h"
#include "import/XmlScanner.h"

#include "TestSupport.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// Decodes source literals as UTF-8, so expected strings holding é, € or an emoji match the text
// the scanner decodes.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Every token of the document: "<name{namespace}>" for a start element (the braces only with a namespace),
// "</name>" for an end element, the characters in quotes; or "line N: what" where reading stops.
QString tokens(const QByteArray& document) {
    // Holds each token's string in reading order; they are joined with single spaces only when
    // EndDocument arrives.
    QStringList read;
    try {
        XmlScanner xml(document);
        // The EndDocument case is the only way out of this loop other than an exception.
        for (;;) {
            switch (xml.readNext()) {
            case XmlScanner::Token::StartElement: {
                const QString uri = xml.namespaceUri();
                // Only the local name and the resolved URI are printed, so <c:Stmt> under
                // xmlns:c="urn:c" reads as "<Stmt{urn:c}>" and the prefix never appears.
                read << u'<' + QString::fromUtf8(xml.name()) + (uri.isEmpty() ? QString() : u'{' + uri + u'}') + u'>';
                break;
            }
            case XmlScanner::Token::EndElement:
                read << QStringLiteral("</%1>").arg(QString::fromUtf8(xml.name()));
                break;
            case XmlScanner::Token::Characters:
                // Each Characters token gets its own quotes, so text split by a comment, as in the
                // first row, shows as "t" "u" rather than one string.
                read << u'"' + QString::fromUtf8(xml.text()) + u'"';
                break;
            case XmlScanner::Token::EndDocument:
                return read.join(u' ');
            }
        }
    } catch (const XmlError& error) {
        // Stops at the first error, so a failing document yields only this string, without the
        // tokens read before it.
        return QStringLiteral("line %1: %2").arg(error.line()).arg(error.message());
    }
}

// WriteBom puts a byte order mark in front and Default leaves it out, so rows can test detection
// both with and without the mark.
QByteArray encoded(const char* text, QStringConverter::Encoding encoding, QStringConverter::Flags flags) {
    QStringEncoder encoder(encoding, flags);
    return encoder.encode(str(text));
}

} // namespace

class TestXmlScanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void wellFormedDocumentsAreReadToken_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("read");
        QTest::newRow("declaration, comments and instructions around the root")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- made by a bank -->"
                          "<?bank x?>\n<a>t<!-- inside --><?pi?>u</a>\n<!-- after -->\n")
            << str("<a> \"t\" \"u\" </a>");
        QTest::newRow("attributes and empty elements")
            << QByteArray("<a x=\"1\" y = 'a\"b' ><b/><c z=\"&lt;\"\n/></a>") << str("<a> <b> </b> <c> </c> </a>");
        QTest::newRow("predefined entities and character references")
            << QByteArray("<a>&lt;&gt;&amp;&quot;&apos;&#233;&#x20AC;&#x1F600;</a>") << str("<a> \"<>&\"'é€😀\" </a>");
        // The section's content is kept raw, with no tag or reference decoded, and the extra ']'
        // just before ']]>' belongs to the text.
        QTest::newRow("CDATA as written")
            << QByteArray("<a><![CDATA[<b>&amp;]]]></a>") << str("<a> \"<b>&amp;]\" </a>");
        // CRLF and a lone CR each become a single line feed in the text.
        QTest::newRow("each line end one line feed")
            << QByteArray("<a>x\r\ny\rz\n</a>") << str("<a> \"x\ny\nz\n\" </a>");
        // The first run is fifteen characters and the second sixteen, so a reference falls both
        // just before and just after sixteen bytes of text, and all of it must still come back as
        // one Characters token.
        QTest::newRow("a reference at the end of sixteen bytes of text")
            << QByteArray("<a>0123456789abcde&amp;0123456789abcdef&lt;</a>")
            << str("<a> \"0123456789abcde&0123456789abcdef<\" </a>");
        QTest::newRow("names and text beyond ASCII")
            << QByteArray("<Bäckerei Straße=\"Hauptstraße\">Müller €</Bäckerei>")
            << str("<Bäckerei> \"Müller €\" </Bäckerei>");
        QTest::newRow("the default namespace, inherited") << QByteArray("<Document xmlns=\"urn:a\"><Stmt/></Document>")
                                                          << str("<Document{urn:a}> <Stmt{urn:a}> </Stmt> </Document>");
        // The prefixed elements take urn:c, while the unprefixed Ntry takes the default urn:d
        // declared on the same root.
        QTest::newRow("a namespace prefix")
            << QByteArray("<c:Document xmlns:c=\"urn:c\" xmlns=\"urn:d\"><c:Stmt/><Ntry/></c:Document>")
            << str("<Document{urn:c}> <Stmt{urn:c}> </Stmt> <Ntry{urn:d}> </Ntry> </Document>");
        QTest::newRow("a namespace with a reference")
            << QByteArray("<a xmlns=\"urn:&amp;x\"/>") << str("<a{urn:&x}> </a>");
        // The prefix is scoped to its element, so the second b has no namespace.
        QTest::newRow("a prefix declared on an element is gone after it")
            << QByteArray("<a><x:b xmlns:x=\"urn:x\"/><b/></a>") << str("<a> <b{urn:x}> </b> <b> </b> </a>");
        // The "]>" inside the quoted entity value must not end the declaration early.
        QTest::newRow("a document type declaration is passed over")
            << QByteArray("<!DOCTYPE a SYSTEM \"a.dtd\" [<!ENTITY e \"]>\">]>\n<a/>") << str("<a> </a>");
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF<a>é</a>") << str("<a> \"é\" </a>");
        QTest::newRow("UTF-16 with a byte order mark")
            << encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>é</a>", QStringConverter::Utf16LE,
                       QStringConverter::Flag::WriteBom)
            << str("<a> \"é\" </a>");
        // With no mark and no declaration, the encoding has to be told from the bytes alone.
        QTest::newRow("UTF-16 big-endian without a mark")
            << encoded("<a>é</a>", QStringConverter::Utf16BE, QStringConverter::Flag::Default) << str("<a> \"é\" </a>");
        // \xFC is ü in Latin-1, and the declared encoding makes it decode as that.
        QTest::newRow("Latin-1 as declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>M\xFCller</a>")
            << str("<a> \"Müller\" </a>");
    }
    void wellFormedDocumentsAreReadToken() {
        QFETCH(QByteArray, document);
        QFETCH(QString, read);
        QCOMPARE(tokens(document), read);
    }

    void malformedDocumentsNameTheLine_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no root element") << QByteArray("<!-- nothing -->\n")
                                         << str("line 2: Premature end of document.");
        QTest::newRow("text before the root") << QByteArray("\nx<a/>") << str("line 2: Start tag expected.");
        QTest::newRow("an element that is not closed")
            << QByteArray("<a>\n<b>\n</a>") << str("line 3: Opening and ending tag mismatch.");
        QTest::newRow("a document that breaks off in a tag")
            << QByteArray("<a>\n<b x=\"1") << str("line 2: Premature end of document.");
        QTest::newRow("a lone carriage return ends a line")
            << QByteArray("<a>\r<b>\r\n</a>") << str("line 3: Opening and ending tag mismatch.");
        QTest::newRow("garbage after the root")
            << QByteArray("<a/>\n\nx") << str("line 3: Extra content at end of document.");
        QTest::newRow("a second root") << QByteArray("<a/><b/>") << str("line 1: Extra content at end of document.");
        QTest::newRow("a second document")
            << QByteArray("<?xml version=\"1.0\"?>\n<a/>\n<?xml version=\"1.0\"?>\n<a/>\n")
            << str("line 3: Extra content at end of document.");
        QTest::newRow("an entity that is not predefined")
            << QByteArray("<a>\n&nbsp;</a>") << str("line 2: Entity 'nbsp' not declared.");
        QTest::newRow("a bare ampersand")
            << QByteArray("<a>A & B</a>") << str("line 1: Expected a reference after '&', but got ' '.");
        QTest::newRow("a reference to no character")
            << QByteArray("<a>&#0;</a>") << str("line 1: Invalid character reference.");
        QTest::newRow("a control character") << QByteArray("<a>\x01</a>") << str("line 1: Invalid XML character.");
        // \xC3 opens a two-byte UTF-8 sequence, but '(' is no continuation byte.
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("<a>\n\xC3(</a>") << str("line 2: Encountered incorrectly encoded content.");
        QTest::newRow("the end of a CDATA section in text")
            << QByteArray("<a>]]></a>") << str("line 1: Sequence ']]>' not allowed in content.");
        QTest::newRow("an undeclared prefix")
            << QByteArray("<a>\n<x:b/></a>") << str("line 2: Namespace prefix 'x' not declared");
        QTest::newRow("an attribute given twice")
            << QByteArray("<a x=\"1\" x=\"2\"/>") << str("line 1: Attribute 'x' redefined.");
        QTest::newRow("a '<' in an attribute value")
            << QByteArray("<a x=\"<\"/>") << str("line 1: '<' is not allowed in an attribute value.");
        // An unknown declared encoding is an error, not a fallback to some default.
        QTest::newRow("an encoding the program does not know")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>")
            << str("line 1: The encoding \"x-unknown\" is not supported.");
        QTest::newRow("a declaration not at the start")
            << QByteArray("\n<?xml version=\"1.0\"?><a/>") << str("line 2: XML declaration not at start of document.");
        QTest::newRow("two hyphens in a comment")
            << QByteArray("<a><!-- a -- b --></a>") << str("line 1: Sequence '--' not allowed in comment.");
    }
    // Uses the same helper as the well-formed rows, so a document that wrongly reads fine shows
    // its tokens in the mismatch message.
    void malformedDocumentsNameTheLine() {
        QFETCH(QByteArray, document);
        QFETCH(QString, failure);
        QCOMPARE(tokens(document), failure);
    }

    void elementTextHoldsTheTextInside_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("text");
        // Holds the name of the start element that follows, which shows where readElementText left
        // the reader.
        QTest::addColumn<QString>("next");
        QTest::newRow("plain text") << QByteArray("<r><a> x </a><n/></r>") << str(" x ") << str("n");
        // An empty element's text compares equal to an empty QString.
        QTest::newRow("no text") << QByteArray("<r><a/><n/></r>") << QString() << str("n");
        // The text gathers nested element text, decoded references and CDATA, and drops the
        // comment, giving "xy&<z>".
        QTest::newRow("with the elements inside, references, comments and CDATA")
            << QByteArray("<r><a>x<b>y&amp;</b><!-- c --><![CDATA[<z>]]></a><n/></r>") << str("xy&<z>") << str("n");
    }
    void elementTextHoldsTheTextInside() {
        QFETCH(QByteArray, document);
        QFETCH(QString, text);
        QFETCH(QString, next);
        XmlScanner xml(document);
        // The first call stops on <r> and the second on <a>; readElementText then reads through
        // </a>.
        QVERIFY(xml.readNextStartElement());
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(QString::fromUtf8(xml.readElementText()), text);
        // Reaching <n> next shows the reader sits right after </a>, with nothing inside a left
        // unread.
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(QString::fromUtf8(xml.name()), next);
    }

    void skippingAnElementStillChecksIt() {
        const QByteArray document("<r>\n<a><b>&bad;</b></a></r>");
        XmlScanner xml(document);
        QVERIFY(xml.readNextStartElement());
        QVERIFY(xml.readNextStartElement());
        try {
            // Skipping <a> must still read and check b's content, so the bad entity has to throw
            // here.
            xml.skipCurrentElement();
            // Reached only if no exception was thrown, which makes the test fail.
            QFAIL("no failure");
        } catch (const XmlError& error) {
            QCOMPARE(error.line(), 2);
            QCOMPARE(error.message(), str("Entity 'bad' not declared."));
        }
    }
};

// Runs the tests under a core application object, with no GUI.
QTEST_GUILESS_MAIN(TestXmlScanner)
#include "tst_xmlscanner.moc"
