/*
 * Builds the site's page addresses and keeps one shared MakerSite in a function-local static.
 * Current returns a copy of it and SetCurrent replaces it, so a copy taken earlier does not see
 * later changes.
 */
#include "support/MakerSite.h"

#include "support/ProgramVersion.h"

#include <QUrlQuery>

namespace {

MakerSite& currentSite() {
    static MakerSite site;
    return site;
}

QUrl pageOf(const QUrl& address, const QString& path, bool withVersion) {
    QUrl page = address;
    QString base = address.path();
    // Trailing slashes are dropped so that the page path joins once: a base of "/app/" with
    // "/support" gives "/app/support", and homePage of a bare host gives "/".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    page.setPath(base + path);
    // Any fragment or query of the configured address is discarded; only the version query is put
    // back, and only when asked for.
    page.setFragment(QString());
    if (withVersion) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("version"), ProgramVersion());
        page.setQuery(query);
    } else {
        page.setQuery(QString());
    }
    return page;
}

} // namespace

QUrl MakerSite::supportPage() const {
    return pageOf(address, QStringLiteral("/support"), true);
}

QUrl MakerSite::downloadPage() const {
    return pageOf(address, QStringLiteral("/download"), true);
}

QUrl MakerSite::homePage() const {
    return pageOf(address, QStringLiteral("/"), true);
}

QUrl MakerSite::bugReportAddress() const {
    return pageOf(address, QStringLiteral("/lib/bugreport.php"), false);
}

MakerSite MakerSite::Current() {
    return currentSite();
}

void MakerSite::SetCurrent(const MakerSite& site) {
    currentSite() = site;
}
