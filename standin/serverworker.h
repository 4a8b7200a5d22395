#pragma once

#include <QObject>

#include <memory>

class QTcpServer;

namespace standin {

class ServerState;

// The listening socket and its connections; lives in the server's own thread.
class ServerWorker : public QObject
{
    Q_OBJECT

public:
    explicit ServerWorker(std::shared_ptr<ServerState> state);
    ~ServerWorker() override;

    // Both run in the worker's thread.
    bool listen(quint16 port, QString *error);
    void shutdown();

private:
    void accept();

    std::shared_ptr<ServerState> m_state;
    QTcpServer *m_server = nullptr;
    int m_accepted = 0;
};

} // namespace standin
