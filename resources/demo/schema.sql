-- The demo database: a small trading business. One source for every engine.
--
-- Names are upper case and unquoted, so each engine folds them its own way
-- (PostgreSQL to lower case, Firebird to upper case). Types that every engine
-- spells alike are written plainly; the rest are placeholders that the loader
-- (tools/demo-db) replaces per engine:
--
--   {TEXT}         an ordinary string without a declared size
--   {MEMO}         a long text meant for reading as a document
--   {PICTURE}      an image (PNG bytes)
--   {BOOLEAN}      true or false
--   {TIMESTAMP}    date and time of day
--   {MONEY}        an amount of money
--   {DOUBLE}       a floating-point number
--   {AUTOINC_KEY}  an integer primary key the engine numbers by itself
--
-- Foreign keys are table constraints (MariaDB ignores REFERENCES written on
-- a column), and a composite foreign key lists its columns in the order of
-- the referenced key (MariaDB and Firebird refuse any other order).
-- Statements end with ";" at the end of a line.
--
-- What each table is here for:
--   COUNTRY        a string primary key; the top of the master chain
--                  ITEMS -> ORDERS -> CUSTOMER -> REGION -> COUNTRY
--   REGION         a required foreign key one level up
--   CUSTOMER       a nullable foreign key, memo, boolean, date, numeric
--   DEPARTMENT     references EMPLOYEE while EMPLOYEE references it (the
--                  constraint is added once both tables exist), money
--   EMPLOYEE       references itself (MANAGER_NO), time, picture
--   VENDORS        a second path up to COUNTRY
--   PARTS          a composite primary key declared in another order than
--                  its columns, memo and picture
--   ORDERS         an auto-increment key, a required and a nullable foreign
--                  key, two foreign keys to the same master (EMPLOYEE),
--                  timestamp, boolean, money; thousands of rows
--   ITEMS          a composite primary key, a composite foreign key to
--                  PARTS; the largest table
--   EXCHANGE_RATE  no primary key, but a unique index
--   EVENT_LOG      no key at all, with some rows identical to others

CREATE TABLE COUNTRY (
  COUNTRY_CODE VARCHAR(2) NOT NULL,
  NAME VARCHAR(40) NOT NULL,
  CURRENCY VARCHAR(3) NOT NULL,
  CONSTRAINT PK_COUNTRY PRIMARY KEY (COUNTRY_CODE)
);

CREATE TABLE REGION (
  REGION_ID INTEGER NOT NULL,
  NAME VARCHAR(40) NOT NULL,
  COUNTRY_CODE VARCHAR(2) NOT NULL,
  CONSTRAINT PK_REGION PRIMARY KEY (REGION_ID),
  CONSTRAINT FK_REGION_COUNTRY FOREIGN KEY (COUNTRY_CODE) REFERENCES COUNTRY (COUNTRY_CODE)
);

CREATE TABLE CUSTOMER (
  CUST_NO INTEGER NOT NULL,
  NAME VARCHAR(60) NOT NULL,
  CONTACT {TEXT},
  PHONE VARCHAR(20),
  CITY VARCHAR(40),
  REGION_ID INTEGER,
  CREDIT_LIMIT NUMERIC(12,2),
  CUSTOMER_SINCE DATE,
  ON_HOLD {BOOLEAN} NOT NULL,
  NOTES {MEMO},
  CONSTRAINT PK_CUSTOMER PRIMARY KEY (CUST_NO),
  CONSTRAINT FK_CUSTOMER_REGION FOREIGN KEY (REGION_ID) REFERENCES REGION (REGION_ID)
);

CREATE TABLE DEPARTMENT (
  DEPT_NO INTEGER NOT NULL,
  NAME VARCHAR(40) NOT NULL,
  BUDGET {MONEY},
  HEAD_EMP_NO INTEGER,
  CONSTRAINT PK_DEPARTMENT PRIMARY KEY (DEPT_NO)
);

CREATE TABLE EMPLOYEE (
  EMP_NO INTEGER NOT NULL,
  FIRST_NAME VARCHAR(30) NOT NULL,
  LAST_NAME VARCHAR(30) NOT NULL,
  DEPT_NO INTEGER NOT NULL,
  MANAGER_NO INTEGER,
  HIRE_DATE DATE NOT NULL,
  SHIFT_START TIME,
  SALARY NUMERIC(10,2),
  PHOTO {PICTURE},
  CONSTRAINT PK_EMPLOYEE PRIMARY KEY (EMP_NO),
  CONSTRAINT FK_EMPLOYEE_DEPARTMENT FOREIGN KEY (DEPT_NO) REFERENCES DEPARTMENT (DEPT_NO),
  CONSTRAINT FK_EMPLOYEE_MANAGER FOREIGN KEY (MANAGER_NO) REFERENCES EMPLOYEE (EMP_NO)
);

ALTER TABLE DEPARTMENT ADD CONSTRAINT FK_DEPARTMENT_HEAD
  FOREIGN KEY (HEAD_EMP_NO) REFERENCES EMPLOYEE (EMP_NO);

CREATE TABLE VENDORS (
  VENDOR_NO INTEGER NOT NULL,
  NAME VARCHAR(60) NOT NULL,
  COUNTRY_CODE VARCHAR(2) NOT NULL,
  PREFERRED {BOOLEAN} NOT NULL,
  WEBSITE {TEXT},
  CONSTRAINT PK_VENDORS PRIMARY KEY (VENDOR_NO),
  CONSTRAINT FK_VENDORS_COUNTRY FOREIGN KEY (COUNTRY_CODE) REFERENCES COUNTRY (COUNTRY_CODE)
);

CREATE TABLE PARTS (
  PART_CODE VARCHAR(12) NOT NULL,
  VENDOR_NO INTEGER NOT NULL,
  DESCRIPTION VARCHAR(80) NOT NULL,
  LIST_PRICE NUMERIC(10,2) NOT NULL,
  WEIGHT_KG {DOUBLE},
  IN_STOCK INTEGER,
  DATASHEET {MEMO},
  PICTURE {PICTURE},
  CONSTRAINT PK_PARTS PRIMARY KEY (VENDOR_NO, PART_CODE),
  CONSTRAINT FK_PARTS_VENDOR FOREIGN KEY (VENDOR_NO) REFERENCES VENDORS (VENDOR_NO)
);

CREATE TABLE ORDERS (
  ORDER_NO {AUTOINC_KEY},
  CUST_NO INTEGER NOT NULL,
  SALES_REP_NO INTEGER,
  PACKED_BY_NO INTEGER,
  ORDER_DATE DATE NOT NULL,
  SHIPPED_AT {TIMESTAMP},
  PAID {BOOLEAN} NOT NULL,
  AMOUNT_PAID {MONEY},
  NOTE VARCHAR(80),
  CONSTRAINT FK_ORDERS_CUSTOMER FOREIGN KEY (CUST_NO) REFERENCES CUSTOMER (CUST_NO),
  CONSTRAINT FK_ORDERS_SALES_REP FOREIGN KEY (SALES_REP_NO) REFERENCES EMPLOYEE (EMP_NO),
  CONSTRAINT FK_ORDERS_PACKED_BY FOREIGN KEY (PACKED_BY_NO) REFERENCES EMPLOYEE (EMP_NO)
);

CREATE INDEX IX_ORDERS_ORDER_DATE ON ORDERS (ORDER_DATE);

CREATE TABLE ITEMS (
  ORDER_NO INTEGER NOT NULL,
  ITEM_NO SMALLINT NOT NULL,
  VENDOR_NO INTEGER NOT NULL,
  PART_CODE VARCHAR(12) NOT NULL,
  QTY INTEGER NOT NULL,
  DISCOUNT NUMERIC(5,2),
  CONSTRAINT PK_ITEMS PRIMARY KEY (ORDER_NO, ITEM_NO),
  CONSTRAINT FK_ITEMS_ORDER FOREIGN KEY (ORDER_NO) REFERENCES ORDERS (ORDER_NO),
  CONSTRAINT FK_ITEMS_PART FOREIGN KEY (VENDOR_NO, PART_CODE) REFERENCES PARTS (VENDOR_NO, PART_CODE)
);

CREATE TABLE EXCHANGE_RATE (
  CURRENCY VARCHAR(3) NOT NULL,
  RATE_DATE DATE NOT NULL,
  RATE NUMERIC(12,6) NOT NULL
);

CREATE UNIQUE INDEX UX_EXCHANGE_RATE ON EXCHANGE_RATE (CURRENCY, RATE_DATE);

CREATE TABLE EVENT_LOG (
  LOGGED_AT {TIMESTAMP} NOT NULL,
  EMP_NO INTEGER,
  MESSAGE VARCHAR(200)
);
