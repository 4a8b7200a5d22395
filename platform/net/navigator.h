#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net {

// The hidden browser: loads an address, following HTTP redirects, and tells where it ended. It reads no page:
// a navigation is complete once the head of its final answer has arrived, whatever its status, or once it has
// failed; the body is then dropped. It cannot follow redirects made by scripts or by the page itself.
//
// Lives on the thread that uses it and needs that thread's event loop. Every change of the ready state or
// of the address is signalled, so that a caller waits for it by processing messages, never by polling.
class Navigator : public QObject
{
    Q_OBJECT

public:
    enum class ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };
    Q_ENUM(ReadyState)

    explicit Navigator(QObject *parent = nullptr);
    ~Navigator() override;

    // Starts a navigation; the ready state is Loading when this returns, also when the address cannot be
    // loaded at all (the navigation then completes with an error on the event loop). A navigation still
    // running is dropped: nothing of it is reported afterwards.
    void navigate(const QString &url);
    // Drops the running navigation; the state becomes Complete, the address stays where it had got to.
    void stop();

    ReadyState readyState() const { return m_state; }
    // The address reached: the navigation's own at first, then each redirect's target. Empty before the first
    // navigation.
    QString locationUrl() const { return m_location; }
    // The final answer's status code; 0 while none has arrived or when the navigation failed without one.
    int status() const { return m_status; }
    // Why the last navigation failed; empty when its final answer arrived.
    QString errorText() const { return m_errorText; }

    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    // A navigation that has not completed after this long fails (default 30 s; 0 or less: no limit).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setMaxRedirects(int count) { m_maxRedirects = count; }

signals:
    void readyStateChanged(platform::net::Navigator::ReadyState state);
    void locationChanged(const QString &url);

private:
    void setState(ReadyState state);
    void setLocation(const QString &url);
    void complete(const QString &errorText);
    void request(const QUrl &address, bool resent = false);
    // Follows a redirect answer (or refuses it, completing the navigation); false for any other answer.
    bool followRedirect(const QNetworkReply &reply);
    void onHead();
    void onFinished();
    void drop(); // the running request, nothing of it reported afterwards

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    ReadyState m_state = ReadyState::Uninitialized;
    QString m_location;
    int m_status = 0;
    QString m_errorText;
    QByteArray m_userAgent;
    int m_timeoutMs = 30000;
    int m_maxRedirects = 20;
    int m_redirects = 0; // followed in the running navigation
    bool m_resent = false; // the running request was sent once more, on a fresh connection
    quint64 m_serial = 0; // tells a navigation's posted failure from a later navigation's
};

} // namespace platform::net
