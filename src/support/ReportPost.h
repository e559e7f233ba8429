#pragma once

#include "support/ErrorReport.h"

#include <QList>
#include <QString>
#include <QUrl>

// The answer to one posted report.
struct ReportPostResult {
    bool sent = false;
    QString response; // the response body as text, when sent
    QString failure;  // why it was not sent: no network, refused, a TLS failure, an HTTP error status...
};

// Posts the fields as an HTML form (multipart/form-data, the fields in their order) to address and waits for
// the answer; the interface takes no input meanwhile. Sends no cookies. An HTTP error status counts as a failure,
// and so does no answer within timeoutMs.
ReportPostResult PostReport(const QUrl& address, const QList<FormField>& fields, int timeoutMs = 60000);
