#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// Keeps one running instance per user. A second start finds the first one's local server, hands it its command
// line and ends; the running instance is told so that it can come to the front.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // serverName defaults to defaultServerName().
    explicit SingleInstance(const QString& serverName = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "tallyvine" in the user's runtime folder; where the system has none, tallyvine-<user> in the temporary
    // folder, with characters a socket name may not hold replaced.
    static QString defaultServerName();
    QString serverName() const { return m_serverName; }

    // True when another instance of this user is running and received the arguments; this process should then end.
    // A server of another account is never sent anything.
    bool sendToRunning(const QStringList& arguments, int timeoutMs = 1000) const;
    // Becomes the running instance; a stale socket of an instance that crashed is removed first.
    bool listen();

Q_SIGNALS:
    // Another start handed over its command line.
    void messageReceived(const QStringList& arguments);

private:
    void acceptConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
