#pragma once
// A list read from its end (ClientDataset::last() with a reverse statement): the rows
// before the ones held are read, a packet at a time, when the operator scrolls the grid up
// to its top; the rows on screen stay where they are.
//
//   cds.setReverseCommandText(sqlDesc);
//   qv::db::lerAcimaAoRolar(DBGrid1, &cds);
//   ... cds.last();   // the last rows at once, the grid standing on the last one
//
// A database failure while reading is shown (the rows held stay).
class QTableView;

namespace qv::db {

class ClientDataset;

void lerAcimaAoRolar(QTableView *grade, ClientDataset *cds);

} // namespace qv::db
