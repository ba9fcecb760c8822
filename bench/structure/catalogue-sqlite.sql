-- Set-based catalogue queries of the kind the SQLite reader sends: every
-- table's columns, keys and foreign keys through the pragma functions.
.output /dev/null
SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid;
SELECT m.name, p.cid, p.name, p.type, p."notnull", p.pk
  FROM sqlite_master m, pragma_table_info(m.name) p
 WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY m.rowid, p.cid;
SELECT m.name, l.name, i.seqno, i.name
  FROM sqlite_master m, pragma_index_list(m.name) l, pragma_index_info(l.name) i
 WHERE m.type = 'table' AND l."unique" = 1 ORDER BY m.rowid, l.seq, i.seqno;
SELECT m.name, f.id, f.seq, f."table", f."from", f."to"
  FROM sqlite_master m, pragma_foreign_key_list(m.name) f
 WHERE m.type = 'table' ORDER BY m.rowid, f.id, f.seq;
