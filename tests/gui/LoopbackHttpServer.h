/*
 * Serves fixed HTTP answers on the loopback address and records what clients send. Bytes from each
 * socket gather in m_pending until the headers and a Content-Length body are complete; receive
 * then stores a Request and replies with the status, reason and responseBody current at that
 * moment, then closes. Call start before address, whose port is otherwise not bound.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A plain HTTP server on the loopback address for tests: it keeps each request it receives and answers every one
// with the status and body set beforehand.
class LoopbackHttpServer : public QTcpServer {
public:
    struct Request {
        QByteArray requestLine;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const {
            for (const auto& header : headers) {
                if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                    return header.second;
            }
            return QByteArray();
        }
    };

    int status = 200;
    QByteArray reason = "OK";
    QByteArray responseBody = "Thank you";
    QList<Request> requests;

    LoopbackHttpServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several sockets, so the loop drains them all.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
            }
        });
    }

    bool start() { return listen(QHostAddress::LocalHost); }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }

private:
    void receive(QTcpSocket* socket) {
        // Reads can split a request, so bytes pile up per socket until enough is there.
        QByteArray& received = m_pending[socket];
        received += socket->readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Lines are split on LF and trimmed, which drops the CR of each CRLF.
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        request.requestLine = lines.constFirst().trimmed();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers << qMakePair(name, value);
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Waits for the whole body: headers ending at 40 with Content-Length 5 need 40 + 4 + 5 =
        // 49 bytes; without that header the length stays 0.
        if (received.size() < headerEnd + 4 + length)
            return;
        request.body = received.mid(headerEnd + 4, length);
        m_pending.remove(socket);
        requests << request;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                      "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(responseBody.size()) + "\r\n\r\n" + responseBody);
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket*, QByteArray> m_pending;
};
