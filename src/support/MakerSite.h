#pragma once

#include <QString>
#include <QUrl>

// The maker's web site: its pages that the Help menu and the About box open, the address error reports are
// posted to, and the support e-mail address named when a report cannot be sent. Both addresses are settings;
// the program reads them at start-up and the windows ask for the current ones.
struct MakerSite {
    // Placeholders under the reserved .example domain until the project has a site of its own.
    static constexpr const char* DefaultAddress = "https://www.tallyvine.example";
    static constexpr const char* DefaultSupportEmail = "support@tallyvine.example";

    // Scheme, host and optionally port and a base path; the pages are found below it.
    QUrl address = QUrl(QString::fromLatin1(DefaultAddress));
    QString supportEmail = QString::fromLatin1(DefaultSupportEmail);

    // The host name, as the error report names the site to the user.
    QString siteName() const { return address.host(); }
    // The support, download and home pages, each with "?version=" and the program's version.
    QUrl supportPage() const;
    QUrl downloadPage() const;
    QUrl homePage() const;
    QUrl bugReportAddress() const;

    // The site the windows use; the defaults until SetCurrent is called.
    static MakerSite Current();
    static void SetCurrent(const MakerSite& site);
};
