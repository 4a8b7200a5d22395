#pragma once

#include "platform/net/httpfetch.h"

#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net {

// How one transfer on the worker thread ended.
struct TransferEnd
{
    bool answered = false; // a status line arrived
    int status = 0;
    QUrl finalUrl;
    QString errorText;     // empty when the answer arrived whole (whatever its status)
};

// Starts a GET on the worker's manager with the layer's request settings: no content encoding asked for,
// redirects followed (never from https down to http) up to the options' limit.
QNetworkReply *startGet(QNetworkAccessManager &manager, const QUrl &url, const FetchOptions &options);

// When a transfer is given up: after ms in all, or (stall) when no byte has arrived for ms. 0 or less: never.
struct TransferTimeout
{
    int ms = 0;
    bool stall = false;
    static TransferTimeout whole(int ms) { return {ms, false}; }
    static TransferTimeout stalled(int ms) { return {ms, true}; }
};

// Calls onEnd once when the reply has finished or timed out (the reply is aborted then). The reply is deleted
// later, after onEnd returned; onEnd may still read it.
void watchTransfer(QNetworkReply *reply, TransferTimeout timeout, std::function<void(const TransferEnd &)> onEnd);

} // namespace platform::net
