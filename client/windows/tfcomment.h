#pragma once

#include "client/service/commentsrequest.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;

namespace platform::ui::grid {
class GridView;
class MemTable;
class TableModel;
} // namespace platform::ui::grid

namespace client::windows {

// The comments window: the current video's recording details and its comments, filled by the main window's
// comments request. A record of the comments table takes two lines of the grid: the author and the date, then
// the text; the table keeps them by date, the oldest first.
class TfComment : public QDialog, public service::CommentsTarget
{
    Q_OBJECT

public:
    explicit TfComment(QWidget *parent = nullptr);

    platform::ui::grid::MemTable *tcomment = nullptr;     // Author (50 characters), Text, AddDate
    platform::ui::grid::TableModel *dsComment = nullptr;
    platform::ui::grid::GridView *cxGrid1 = nullptr;
    QFrame *RzPanel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *cxdate = nullptr;
    QLineEdit *cxcountry = nullptr;
    QLineEdit *cxlocation = nullptr;

    // What the comments request writes.
    void clearComments() override;
    void setRecordingLocation(const QString &text) override;
    void setRecordingCountry(const QString &text) override;
    void setRecordingDate(const QString &text) override;
    void addComment(const service::answers::Comment &comment) override;
    void showComments() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The comments window, created third at start-up.
extern TfComment *fComment;

} // namespace client::windows
