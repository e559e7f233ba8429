/*
 * Sends one form post and blocks until it ends. The fields become the parts of a multipart body,
 * the request goes through a manager made for this call, and a local event loop runs until the
 * reply finishes. The reply's error comes first, then its HTTP status; together they decide
 * between a failure and the response body.
 */
#include "support/ReportPost.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

namespace {

// Letters and digits only, so that the boundary needs no quotes in the content type.
QByteArray newBoundary() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Ten dashes and thirty random characters; sizeof minus one keeps the string's terminating
    // zero out of the draw.
    QByteArray boundary("----------");
    for (int i = 0; i < 30; ++i)
        boundary += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return boundary;
}

} // namespace

ReportPostResult PostReport(const QUrl& address, const QList<FormField>& fields, int timeoutMs) {
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    form.setBoundary(newBoundary());
    for (const FormField& field : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + field.name + '"');
        // Each value is sent as its UTF-8 bytes, with no content type of its own.
        part.setBody(field.value.toUtf8());
        form.append(part);
    }

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + form.boundary());
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(timeoutMs);

    // A manager of its own: no cookies, no cached connection of an earlier report.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(request, &form);
    QEventLoop waiting;
    QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, so the loop runs only while
    // the reply is open; user input waits in the queue until then.
    if (!reply->isFinished())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);

    ReportPostResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A network error takes precedence over the status; a status of 400 or more with no error is
    // reported as "HTTP status" followed by its number.
    if (reply->error() != QNetworkReply::NoError) {
        result.failure = reply->errorString();
    } else if (status >= 400) {
        result.failure = QStringLiteral("HTTP status %1").arg(status);
    } else {
        result.sent = true;
        result.response = QString::fromUtf8(reply->readAll());
    }
    delete reply;
    return result;
}
