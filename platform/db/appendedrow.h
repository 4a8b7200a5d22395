#pragma once

#include "platform/db/dataset.h"

#include <QPointer>

namespace platform::db {

// A row appended to a dataset for as long as the object lives. post() stores it; when the object goes
// without a successful post (an error between the append and the post, or in the post itself), the row is
// cancelled, so that no half-set row stays pending for a later post to store.
//
//     AppendedRow row(favorites);
//     favorites.FieldByName("TITLE").setAsString(title);   // may throw: the row is then cancelled
//     row.post();
class AppendedRow
{
public:
    explicit AppendedRow(DataSet &dataSet);   // appends the row
    ~AppendedRow();

    AppendedRow(const AppendedRow &) = delete;
    AppendedRow &operator=(const AppendedRow &) = delete;

    // Posts the row; a failure is thrown, and the row is cancelled when the object goes. Fails, storing
    // nothing, when the row is no longer pending (posted already, or dropped by another append, a
    // navigation or a close).
    void post();

private:
    bool pending() const;   // this row is still the dataset's pending one

    QPointer<DataSet> m_dataSet;
    Bookmark m_row;
};

} // namespace platform::db
