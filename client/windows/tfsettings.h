#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace client::windows {

// The settings window: whether list requests fetch and draw thumbnails, and emptying the thumbnail folder.
class TfSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfSettings(QWidget *parent = nullptr);

    QCheckBox *chthumb = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;

    void cxButton1Click(QObject *Sender);
    void cxButton2Click(QObject *Sender);
};

// The settings window, created second at start-up.
extern TfSettings *fSettings;

} // namespace client::windows
