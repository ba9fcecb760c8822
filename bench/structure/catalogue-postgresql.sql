-- Set-based catalogue queries of the kind the PostgreSQL reader sends:
-- tables, columns, keys and foreign keys of every user table at once (run
-- with psql -v schema=NAME: the columns are those of that schema).
\o /dev/null
SELECT c.oid, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition
   AND n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
 ORDER BY c.relname COLLATE "C";
SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, a.atttypmod
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p') AND n.nspname = :'schema' AND a.attnum > 0 AND NOT a.attisdropped
 ORDER BY c.relname COLLATE "C", a.attnum;
SELECT c.relname, k.ord, a.attname FROM pg_constraint p JOIN pg_class c ON c.oid = p.conrelid
  CROSS JOIN LATERAL unnest(p.conkey) WITH ORDINALITY k(attnum, ord)
  JOIN pg_attribute a ON a.attrelid = p.conrelid AND a.attnum = k.attnum
 WHERE p.contype = 'p' ORDER BY c.relname COLLATE "C", k.ord;
SELECT c.relname, p.conname, m.relname, k.ord, a.attname, b.attname
  FROM pg_constraint p JOIN pg_class c ON c.oid = p.conrelid JOIN pg_class m ON m.oid = p.confrelid
  CROSS JOIN LATERAL unnest(p.conkey, p.confkey) WITH ORDINALITY k(dep, mast, ord)
  JOIN pg_attribute a ON a.attrelid = p.conrelid AND a.attnum = k.dep
  JOIN pg_attribute b ON b.attrelid = p.confrelid AND b.attnum = k.mast
 WHERE p.contype = 'f' ORDER BY c.relname COLLATE "C", p.conname, k.ord;
