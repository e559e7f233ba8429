#include "db/IntegrityCheck.h"

#include "db/Connection.h"
#include "db/Statement.h"

namespace {

// The engine stops listing after this many findings; a hundred say enough.
constexpr int MaxFindings = 100;

} // namespace

QStringList IntegrityFindings(Connection& connection, CheckDepth depth) {
    const QString pragma =
        depth == CheckDepth::Quick ? QStringLiteral("quick_check") : QStringLiteral("integrity_check");
    Statement findings(connection, QStringLiteral("PRAGMA %1(%2)").arg(pragma).arg(MaxFindings));
    QStringList problems;
    while (findings.step()) {
        const QString finding = findings.text(0);
        if (finding != QLatin1String("ok"))
            problems << finding;
    }
    return problems;
}
