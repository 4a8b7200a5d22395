#pragma once

#include "platform/net/bodyintake.h"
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

// When a transfer is given up: once it has run for wholeMs in all, or once no byte has arrived for stallMs.
// 0 or less: no such limit.
struct TransferTimeout
{
    int wholeMs = 0;
    int stallMs = 0;
};

// Hands the body of the reply's final answer to intake as it arrives, and calls onEnd once when the reply has
// finished, timed out or the intake failed (the reply is aborted then: at the head already when the answer
// announces a length the intake refuses, and its error text is the intake's). The reply holds little ahead of the
// intake, so a transfer ended early has read little beyond it. The reply is deleted later, after onEnd returned;
// onEnd may still read it.
void watchTransfer(QNetworkReply *reply, TransferTimeout timeout, BodyIntake intake,
                   std::function<void(const TransferEnd &)> onEnd);

} // namespace platform::net
