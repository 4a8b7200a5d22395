#pragma once

#include "client/service/requestsequence.h"
#include "client/service/video.h"

#include <QString>

namespace platform::xml {
class XmlDocument;
}

namespace client::service {

class FillTarget;

// What every fill of the result list shares with the others and with the window: where it shows what it
// finds, the document its answers are read through, the numbering of the requests, and the window's state
// that the fills read and write.
struct FillContext
{
    FillTarget &target;
    platform::xml::XmlDocument &document;
    RequestSequence &requests;
    bool &stopFlag;             // "Stop" sets it; a running fill sees it at its next test
    int &listMode;              // what the list shows: 0 service results, 1 favorites, 2 history
    const bool &searchThumbs;   // fetch thumbnails while listing
    const QString &appPath;     // the program folder, with its trailing "/"
};

// The bookkeeping of one running fill of the result list. Starting one takes a new request number, so any
// fill it interrupts ends quietly at its next message processing (Superseded); it sets the list mode and
// empties the list. Service fills also clear StopFlag, and may put "Stop" in the place of "Search" until they
// end. Fills of stored rows (favorites, history) leave StopFlag alone and hold the list disabled from the
// start to their end, however they end. While any fill runs, the window is painted at most once a frame; its
// end, however it ends, is painted at once.
class ListFill
{
public:
    enum class Buttons { Swap, Keep };
    enum class Source { Service, Stored };

    ListFill(const FillContext &context, int listMode, Buttons buttons = Buttons::Swap,
             Source source = Source::Service);
    // A fill of a list other than the result list (the Friend bar's): it takes its request number and clears
    // StopFlag like any fill, and leaves the result list, the list mode and the Search/Stop pair as they are.
    struct OutsideResultList
    {
    };
    ListFill(const FillContext &context, OutsideResultList);
    ~ListFill();
    ListFill(const ListFill &) = delete;
    ListFill &operator=(const ListFill &) = delete;

    const FillContext &context() const { return m_context; }
    FillTarget &target() const;

    // Processes waiting messages once; throws Superseded when a newer request started meanwhile.
    void processMessages() const;

    bool stopRequested() const { return m_context.stopFlag; }
    void requestStop() const { m_context.stopFlag = true; }

    // The videos listed so far; the next one's running number.
    int found() const { return m_found; }

    // A video of the service: numbered with the running number, its thumbnail file renewed when thumbnails are
    // on, handed to the list, counted, and the progress position moved on.
    void addServiceVideo(Video &video);
    // A video read from a stored row, handed to the list tied to that row, whose picture it shows.
    void addStoredVideo(const Video &video, quint64 rowTie) const;

    // Paints the swap and the progress item before a transfer blocks the window, unless the window was painted
    // within the frame.
    void showBeforeTransfer() const;

private:
    // The window painted at most once a frame from the fill's start to its end, the end itself painted at once
    // after everything else of it.
    class PacedFrames
    {
    public:
        explicit PacedFrames(FillTarget &target);
        ~PacedFrames();
        PacedFrames(const PacedFrames &) = delete;
        PacedFrames &operator=(const PacedFrames &) = delete;

    private:
        FillTarget &m_target;
    };

    // A video's thumbnail file, renewed from url when thumbnails are on; any older file of the number is gone
    // unless the new picture replaced it.
    void renewThumbnail(const QString &url, const QString &fileName) const;

    const FillContext &m_context;
    const PacedFrames m_pacedFrames;
    const RequestSequence::Ticket m_ticket;
    const Buttons m_buttons;
    const Source m_source;
    int m_found = 0;
};

} // namespace client::service
