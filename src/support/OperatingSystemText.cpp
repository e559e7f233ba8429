/*
 * Turns a platform and its version numbers into one line of text for the error report. On Windows
 * the current version is always passed to WindowsVersionText as an NT version, and the name comes
 * from the 9x or the NT table. Elsewhere the line is built from QSysInfo.
 */
#include "support/OperatingSystemText.h"

#include <QSysInfo>
#ifdef Q_OS_WIN
#include <QOperatingSystemVersion>
#endif

namespace {

QString windows9xName(const WindowsVersion& version) {
    // Major version 4 is the only one known on the 9x line; the service-pack letter then tells
    // editions apart, so 4.10 with "A" gives "98 SE".
    if (version.major != 4)
        return QStringLiteral("9x version (unknown)");
    switch (version.minor) {
    case 0:
        return version.servicePack.startsWith(QLatin1Char('B')) || version.servicePack.startsWith(QLatin1Char('C'))
                   ? QStringLiteral("95 OSR2")
                   : QStringLiteral("95");
    case 10:
        return version.servicePack.startsWith(QLatin1Char('A')) ? QStringLiteral("98 SE") : QStringLiteral("98");
    case 90:
        return QStringLiteral("ME");
    default:
        return QString();
    }
}

QString windowsNTName(const WindowsVersion& version) {
    // Every major version up to 4 is named NT; major 6 is named only for minor 0, and any other
    // version above 5 falls through to the unknown future name.
    if (version.major <= 4)
        return QStringLiteral("NT");
    if (version.major == 5) {
        switch (version.minor) {
        case 0:
            return QStringLiteral("2000");
        case 1:
            return QStringLiteral("XP");
        case 2:
            return QStringLiteral("Server 2003");
        default:
            return QString();
        }
    }
    if (version.major == 6 && version.minor == 0)
        return QStringLiteral("Vista");
    return QStringLiteral("Future Windows version (unknown)");
}

} // namespace

QString WindowsVersionText(const WindowsVersion& version) {
    QString name;
    QString servicePack;
    switch (version.platform) {
    case WindowsVersion::Windows9x:
        name = windows9xName(version);
        break;
    case WindowsVersion::WindowsNT:
        name = windowsNTName(version);
        // Only the NT branch carries the service-pack text; on 9x the letter only chooses the
        // name.
        servicePack = version.servicePack;
        break;
    case WindowsVersion::OtherPlatform:
        break;
    }
    // OtherPlatform leaves the name empty, which gives "Microsoft Windows  Version" with two
    // spaces; an empty service pack leaves a trailing space.
    return QStringLiteral("Microsoft Windows ") + name +
           QStringLiteral(" Version %1.%2 Build %3 %4")
               .arg(version.major)
               .arg(version.minor)
               .arg(version.build)
               .arg(servicePack);
}

QString OperatingSystemText() {
#ifdef Q_OS_WIN
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    WindowsVersion version;
    version.platform = WindowsVersion::WindowsNT;
    version.major = current.majorVersion();
    version.minor = current.minorVersion();
    version.build = current.microVersion();
    return WindowsVersionText(version);
#else
    QString kernel = QSysInfo::kernelType();
    // Only the first letter is raised, so "linux" becomes "Linux"; the check keeps an empty kernel
    // type from being indexed.
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return QSysInfo::prettyProductName() + QStringLiteral(", ") + kernel + QStringLiteral(" kernel ") +
           QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture();
#endif
}
