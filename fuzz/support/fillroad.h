#pragma once

#include "client/service/downloadtofile.h"
#include "client/service/filltarget.h"
#include "client/service/listfill.h"
#include "platform/net/filedownloader.h"
#include "platform/xml/xmldocument.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace fuzzing {

// A fill target that keeps what the fills hand it.
class KeptFill final : public client::service::FillTarget
{
public:
    QList<client::service::Video> videos;
    QList<bool> running; // every showRunning, in order
    int progressMax = -1;
    QString caption; // the last one set

    void reset();

    void clearList() override { videos.clear(); }
    void addVideo(const client::service::Video &video, std::optional<quint64>) override { videos.append(video); }
    void setProgressCaption(const QString &text) override { caption = text; }
    void setProgressMax(int max) override { progressMax = max; }
    void setProgressPosition(int) override {}
    void showRunning(bool on) override { running.append(on); }
    void setListEnabled(bool) override {}
    void fillBegins() override {}
    void fillEnds() override {}
    void paintBeforeTransfer() override {}
};

// Answers every download from the bodies set for its URLs (none larger than its bound) and fails the others,
// writing with a plain file: a fuzz run must not wait for the disk as a real download's safe save does.
class AnswerBodies final : public platform::net::FileDownloader
{
public:
    void setBody(const QString &url, const QByteArray &body) { m_bodies.insert(url, body); }
    void clear();
    const QStringList &urls() const { return m_urls; }
    // Why a body set could not be written whole since the last clear (the disk full, say); empty when none failed.
    const QString &writeFailure() const { return m_writeFailure; }

    bool downloadToFile(const QString &url, const QString &fileName, qint64 maxBytes) override;

private:
    QHash<QString, QByteArray> m_bodies;
    QStringList m_urls;
    QString m_writeFailure;
};

// What the window shares with its fills, without a window: a program folder with its "Temp" folder, the
// first document, the request numbering, and downloads that answer from bodies set beforehand.
struct FillRoad
{
    FillRoad();

    // The program folder's entries below it after a run, "Temp" itself left out: names relative to it.
    QStringList leftovers() const;
    // Forgets the last run: its bodies, its downloads, what its fill showed.
    void reset();

    QTemporaryDir dir;
    QString appPath;
    KeptFill target;
    platform::xml::XmlDocument document;
    client::service::RequestSequence requests;
    bool stopFlag = false;
    int listMode = 0;
    bool searchThumbs = true;
    const client::service::FillContext context{target, document, requests, stopFlag, listMode, searchThumbs, appPath};
    AnswerBodies downloader;
    const client::service::ScopedFileDownloader installed{downloader};
};

// True, and said on stderr, when the fixture could not write the last run's answer: the program then read
// another answer than the input, so the run says nothing of it, and the target returns -1 (neither judged nor
// kept in the corpus).
bool answerUnwritten(const FillRoad &road);

// Runs one of the program's requests and hands back the message it failed with, when it failed: a failure
// always carries one.
std::optional<QString> failureOf(const std::function<void()> &request);

// What a request leaves however it ended: no answer file nor any other file in the program folder, the
// document closed.
void verifyRequestEnd(const FillRoad &road);

} // namespace fuzzing
