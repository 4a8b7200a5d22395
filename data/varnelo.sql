-- The program's database "varnelo.mdb": favorites and viewing history.
-- Counters are never reused (AUTOINCREMENT), so the newest row always has the highest ID.
-- Date-times are stored as text "yyyy-MM-dd HH:mm:ss"; text columns keep their declared lengths.

CREATE TABLE FAVORITES (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TITLE VARCHAR(100) CHECK (length(TITLE) <= 100),
  VID VARCHAR(120) CHECK (length(VID) <= 120),
  HIT INTEGER,
  PIC TEXT,
  IMG BLOB
);

CREATE TABLE HISTORY (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TITLE VARCHAR(100) CHECK (length(TITLE) <= 100),
  VID VARCHAR(120) CHECK (length(VID) <= 120),
  IMG BLOB,
  DATE DATETIME
);
