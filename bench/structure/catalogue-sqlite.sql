-- The statements the SQLite reader sends for the whole catalogue, as it
-- sends them: every table's columns, first unique index and foreign keys
-- through the pragma functions.
.output /dev/null
SELECT m.name, CASE WHEN p.pk > 0 AND m.sql LIKE '%AUTOINCREMENT%' THEN m.sql END, p.name, p.type, p."notnull", p.pk, p.cid
  FROM sqlite_master m JOIN pragma_table_info(m.name) p
 WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\_%' ESCAPE '\';
SELECT m.name, il.name, ii.name
  FROM sqlite_master m JOIN pragma_index_list(m.name) il JOIN pragma_index_info(il.name) ii
  JOIN sqlite_master x ON x.type = 'index' AND x.name = il.name
 WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\_%' ESCAPE '\'
   AND il."unique" = 1 AND il.origin <> 'pk' AND il.partial = 0
 ORDER BY m.name, x.rowid, ii.seqno;
SELECT m.name, f.id, f.seq, f."table", f."from", f."to"
  FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f
 WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\_%' ESCAPE '\'
 ORDER BY m.name, f.id DESC, f.seq;
