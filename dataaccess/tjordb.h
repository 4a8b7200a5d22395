#pragma once

#include "platform/db/connection.h"

// The database connection of the data-access library.
class TJORDB : public platform::db::Connection
{
    Q_OBJECT

public:
    using platform::db::Connection::Connection;
};
