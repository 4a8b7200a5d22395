#include "client/tfmain.h"

#include "client/list/listslots.h"
#include "client/pictures/artwork.h"
#include "client/service/serviceurls.h"
#include "client/service/thumbnailfile.h"
#include "client/service/videodetails.h"
#include "client/service/videopages.h"
#include "platform/shell/clipboard.h"
#include "platform/text/conversions.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/picture.h"
#include "platform/ui/textbox.h"

#include <QLabel>
#include <QPushButton>

namespace client {

// The details panel and opening a video's page.

using namespace list;

namespace {

// Opens the page of the item's video; a video of the service's own lists is recorded in the history after.
void openPage(TfMain &window, int item)
{
    window.OpenInBrowser(service::videoPageAddress(service::ServiceUrls(window.Settings), window.SiteBase,
                                                   window.lv->slot(item, SlotTitle),
                                                   window.lv->slot(item, SlotVideoId)));
    if (window.ListMode == 0)
        window.History();
}

} // namespace

void TfMain::lvItemClick(QObject *, int Item)
{
    const auto slot = [this, Item](int number) { return lv->slot(Item, number); };
    lbtitle->setText(slot(SlotTitle));
    lblenght->setText(QStringLiteral("Length: ") + slot(SlotLength) + QStringLiteral(" s"));
    lbrate->setText(QStringLiteral("Rating: ") + slot(SlotRating) + QStringLiteral(" / Rate Count: ")
                    + slot(SlotRateCount));
    lbdate->setText(QStringLiteral("Add date: ") + slot(SlotDate));
    lbview->setText(QStringLiteral("Views: ") + slot(SlotViews));
    lbdesc->setText(QStringLiteral("Description: ") + slot(SlotDescription));
    cxauth->setText(slot(SlotAuthor));
    cxuser->setText(cxauth->text());
    cxEmbed->setText(service::embedCode(service::ServiceUrls(Settings), slot(SlotVideoId)));
    // A line edit puts its cursor after a text it is given, and so shows the code's tail; its start says what it is.
    cxEmbed->setCursorPosition(0);

    const std::optional<QString> comments = service::commentsCaption(slot(SlotCommentCount));
    // A button takes "&" for the mark of a shortcut key; doubled, the count shows as it came.
    if (comments)
        btncomment->setText(QString(*comments).replace(u'&', QStringLiteral("&&")));
    btncomment->setVisible(comments.has_value());

    // A missing file, or one that holds no picture, shows the panel's own picture: the one shown before belongs
    // to another video. What follows must still belong to this video, or "Comments" and the tag searches would
    // act on the one clicked before.
    if (!cxthumb->loadFile(service::thumbnailFileName(AppPath, slot(SlotNo))))
        cxthumb->setPixmap(pictures::detailsPicture());

    const service::TagSplit tags = service::splitTags(slot(SlotTags));
    cxtag->clearItems();
    cxtag->appendItems(tags.entries);
    if (tags.text)
        cxtag->setText(*tags.text);

    CurrentVid = platform::text::trim(slot(SlotVideoId));
}

void TfMain::lvItemDblClick(QObject *, int Item)
{
    openPage(*this, Item);
}

void TfMain::btnembedClick(QObject *)
{
    platform::shell::clipboard().setText(cxEmbed->text());
}

void TfMain::cxthumbClick(QObject *)
{
    if (lv->selectedCount() > 0)
        openPage(*this, lv->firstSelected());
}

} // namespace client
