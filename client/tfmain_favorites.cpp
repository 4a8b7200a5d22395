#include "client/tfmain.h"

#include "client/list/listslots.h"
#include "client/service/listfill.h"
#include "client/service/storedpicture.h"
#include "client/service/thumbnailfile.h"
#include "platform/db/appendedrow.h"
#include "platform/text/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/listview/listview.h"

namespace client {

// Favorites and history.

using namespace list;

namespace {

const QColor FavoriteBorder(255, 255, 0);

// Holds the list's paints until it goes. A walk of stored rows processes no messages, so nothing of it could
// be seen before its end; one layout and one paint then, instead of one for every row, keep a long list from
// costing the square of its length.
class HeldPaints
{
public:
    explicit HeldPaints(platform::ui::listview::ListView &list) : m_list(list) { m_list.beginUpdate(); }
    ~HeldPaints() { m_list.endUpdate(); }
    HeldPaints(const HeldPaints &) = delete;
    HeldPaints &operator=(const HeldPaints &) = delete;

private:
    platform::ui::listview::ListView &m_list;
};

} // namespace

void TfMain::btnFavClick(QObject *)
{
    const int item = lv->firstSelected();
    if (item < 0) {
        platform::ui::Application::showMessage(QStringLiteral("Select Video First"));
        return;
    }
    const QByteArray picture = service::readStoredPicture(service::thumbnailFileName(AppPath, lv->slot(item, SlotNo)));
    {
        // A failure before the post leaves no row behind, for a later post to store half-set.
        platform::db::AppendedRow row(tfav);
        tfavIMG.setAsBytes(picture);
        tfavTITLE.setAsString(lv->slot(item, SlotTitle));
        tfavVID.setAsString(lv->slot(item, SlotVideoId));
        tfavHIT.setAsString(lv->slot(item, SlotViews));
        tfavPIC.setAsString(lv->slot(item, SlotThumbnail));
        row.post();
    }
    // The row is committed once the post returns: only now may the user be told it is kept.
    lv->setBold(item, true);
    lv->setBorderColor(item, FavoriteBorder);
    platform::ui::Application::showMessage(QStringLiteral("Added to Favorites!"));
}

void TfMain::History()
{
    const int item = lv->firstSelected();
    if (item < 0)
        return;
    const QByteArray picture = service::readStoredPicture(service::thumbnailFileName(AppPath, lv->slot(item, SlotNo)));
    platform::db::AppendedRow row(thist);
    thistIMG.setAsBytes(picture);
    thistTITLE.setAsString(lv->slot(item, SlotTitle));
    thistVID.setAsString(lv->slot(item, SlotVideoId));
    thistDATE.setAsDateTime(QDateTime(platform::text::now().date(), QTime(0, 0)));
    row.post();
}

void TfMain::listStoredRows(TJorDSet &rows, int listMode, const std::function<void(service::Video &)> &read)
{
    dxinfo->setLowered(true);
    const service::ListFill fill(*m_fill, listMode, service::ListFill::Buttons::Keep,
                                 service::ListFill::Source::Stored);
    if (rows.RecordCount() == 0)
        return;
    // The rows as the dataset holds them: the order of its last open, then the rows appended since. One record
    // serves the whole walk; every field a table fills is written anew for each row.
    service::Video video;
    const HeldPaints held(*lv);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        read(video);
        fill.addStoredVideo(video, rows.GetBookmark().serial);
    }
}

void TfMain::dxBarButton26Click(QObject *)
{
    listStoredRows(tfav, 1, [this](service::Video &video) {
        video.title = tfavTITLE.AsString();
        video.id = tfavVID.AsString();
        video.view_count = QString::number(tfavHIT.AsInteger());   // a row without a count shows 0
        video.thumbnail_url = tfavPIC.AsString();
    });
}

void TfMain::btnHistoryClick(QObject *)
{
    listStoredRows(thist, 2, [this](service::Video &video) {
        video.title = thistTITLE.AsString();
        video.id = thistVID.AsString();
        video.description = thistDATE.AsString();   // the day, and the time only when it has one
    });
}

void TfMain::dxBarButton38Click(QObject *)
{
    DB.Execute(QStringLiteral("DELETE FROM HISTORY"));
    thist.Close();
    thist.Open();
}

} // namespace client
