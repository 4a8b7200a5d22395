#include "client/tfmain.h"

#include "client/list/resultlist.h"
#include "client/list/thumbnaildraw.h"
#include "client/list/vekle.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"

namespace client {

// The result list: items, view styles and thumbnails.

void TfMain::setUpList()
{
    list::configureResultList(*lv);
    // The list calls this from inside its paint and holds back any failure until the paint is over.
    lv->setThumbnailDrawHandler([this](int item, QPainter &painter, const QRect &rect, bool &doDefault) {
        lvItemThumbnailDraw(lv, item, painter, rect, doDefault);
    });
    connect(lv, &platform::ui::listview::ListView::thumbnailDrawFailed, this,
            [](const QString &message) { platform::ui::Application::handleException(message); });
    connect(lv, &platform::ui::listview::ListView::itemClick, this,
            platform::ui::guarded([this](int item) { lvItemClick(lv, item); }));
    // An item the user selects otherwise than by a click (by a key, say) is shown as a clicked one: the panel's
    // commands act on the selected item, and the panel must show the video they act on.
    connect(lv, &platform::ui::listview::ListView::selectedByUser, this,
            platform::ui::guarded([this](int item) { lvItemClick(lv, item); }));
    connect(lv, &platform::ui::listview::ListView::itemDblClick, this,
            platform::ui::guarded([this](int item) { lvItemDblClick(lv, item); }));
}

void TfMain::Vekle(const service::Video &video)
{
    list::Vekle(*lv, video);
}

void TfMain::lvItemThumbnailDraw(QObject *, int Item, QPainter &ACanvas, const QRect &ARect, bool &)
{
    list::ThumbnailSources sources;
    sources.listMode = ListMode;
    sources.searchThumbs = SearchThumbs;
    sources.appPath = AppPath;
    // A favorites or history item names its row by the bookmark its listing tied to it; the row is read
    // where it is, so the walk of a listing that is still running keeps its place.
    sources.rowImage = [this](quint64 row) {
        const TJorDSet &rows = ListMode == 1 ? tfav : thist;
        return rows.FieldValueAt(platform::db::Bookmark{row}, QStringLiteral("IMG")).toByteArray();
    };
    list::drawItemThumbnail(*lv, Item, ACanvas, ARect, sources);
}

void TfMain::dxBarButton27Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::Thumbnail);
}

void TfMain::dxBarButton28Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::List);
}

void TfMain::dxBarButton29Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::Icon);
}

void TfMain::dxBarButton2Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::FilmStrip);
}

void TfMain::dxBarButton3Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::SmallIcon);
}

void TfMain::dxBarButton8Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::Report);
}

void TfMain::dxBarButton16Click(QObject *)
{
    lv->setView(platform::ui::listview::ListStyle::Tile);
}

} // namespace client
