#pragma once

#include <QWidget>

namespace platform {

// The result list: one model of items shown through one of seven view styles.
class ListView : public QWidget
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;
};

} // namespace platform
