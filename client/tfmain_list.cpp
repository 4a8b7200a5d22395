#include "client/tfmain.h"

#include "client/list/resultlist.h"
#include "client/list/thumbnaildraw.h"
#include "client/list/vekle.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"

// The result list: items, view styles and thumbnails.

void TfMain::setUpList()
{
    configureResultList(*lv);
    // The list calls this from inside its paint and holds back any failure until the paint is over.
    lv->setThumbnailDrawHandler([this](int item, QPainter &painter, const QRect &rect, bool &doDefault) {
        lvItemThumbnailDraw(lv, item, painter, rect, doDefault);
    });
    connect(lv, &platform::ListView::thumbnailDrawFailed, this,
            [](const QString &message) { platform::ui::Application::handleException(message); });
    connect(lv, &platform::ListView::itemClick, this,
            platform::ui::guarded([this](int item) { lvItemClick(lv, item); }));
    connect(lv, &platform::ListView::itemDblClick, this,
            platform::ui::guarded([this](int item) { lvItemDblClick(lv, item); }));
}

void TfMain::Vekle(const Video &video)
{
    ::Vekle(*lv, video);
}

void TfMain::lvItemThumbnailDraw(QObject *, int Item, QPainter &ACanvas, const QRect &ARect, bool &)
{
    ThumbnailSources sources;
    sources.listMode = ListMode;
    sources.searchThumbs = SearchThumbs;
    sources.appPath = AppPath;
    // A favorites or history item names its row by the bookmark its listing tied to it; the row is read
    // where it is, so the walk of a listing that is still running keeps its place.
    sources.rowImage = [this](quint64 row) {
        const TJorDSet &rows = ListMode == 1 ? tfav : thist;
        return rows.FieldValueAt(platform::db::Bookmark{row}, QStringLiteral("IMG")).toByteArray();
    };
    drawItemThumbnail(*lv, Item, ACanvas, ARect, sources);
}

void TfMain::dxBarButton27Click(QObject *)
{
    lv->setView(platform::ListStyle::Thumbnail);
}

void TfMain::dxBarButton28Click(QObject *)
{
    lv->setView(platform::ListStyle::List);
}

void TfMain::dxBarButton29Click(QObject *)
{
    lv->setView(platform::ListStyle::Icon);
}

void TfMain::dxBarButton2Click(QObject *)
{
    lv->setView(platform::ListStyle::FilmStrip);
}

void TfMain::dxBarButton3Click(QObject *)
{
    lv->setView(platform::ListStyle::SmallIcon);
}

void TfMain::dxBarButton8Click(QObject *)
{
    lv->setView(platform::ListStyle::Report);
}

void TfMain::dxBarButton16Click(QObject *)
{
    lv->setView(platform::ListStyle::Tile);
}
