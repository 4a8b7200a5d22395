#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;

namespace client::windows {

// The comments window: the current video's recording details and its comments, filled by the main window.
class TfComment : public QDialog
{
    Q_OBJECT

public:
    explicit TfComment(QWidget *parent = nullptr);

    QTableView *cxGrid1 = nullptr;
    QFrame *RzPanel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *cxdate = nullptr;
    QLineEdit *cxcountry = nullptr;
    QLineEdit *cxlocation = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// The comments window, created third at start-up.
extern TfComment *fComment;

} // namespace client::windows
