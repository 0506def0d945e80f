CREATE TABLE "Personal-Daten" (
  "Personal-Nr" INTEGER,
  Name TEXT,
  Vorname TEXT,
  PRIMARY KEY ("Personal-Nr")
);

CREATE TABLE Abrechnungen (
  "Personal-Nr" INTEGER,
  Jahr INTEGER,
  Monat INTEGER,
  Auszahlung NUMERIC,
  PRIMARY KEY ("Personal-Nr", Jahr, Monat)
);

CREATE TABLE AbrechnungsDaten (
  "Personal-Nr" INTEGER,
  Jahr INTEGER,
  Monat INTEGER,
  Lohnart INTEGER,
  Betrag NUMERIC,
  PRIMARY KEY ("Personal-Nr", Jahr, Monat, Lohnart)
);

CREATE TABLE Lohnkonto (
  "Personal-Nr" INTEGER,
  Jahr INTEGER,
  Monat INTEGER,
  Bruttolohn NUMERIC,
  Sachbezüge NUMERIC,
  SonstigerBezug NUMERIC,
  "Vwl Zuschuß AG" NUMERIC
);

CREATE TABLE PersonalDatenZeiten (
  "Personal-Nr" INTEGER,
  Eintritt DATE,
  Austritt DATE,
  PRIMARY KEY ("Personal-Nr")
);

CREATE TABLE tblKrankenkassen (
  KKNr INTEGER,
  Name TEXT,
  PRIMARY KEY (KKNr)
);

CREATE TABLE tblBanken (
  BLZ TEXT,
  Name TEXT,
  PRIMARY KEY (BLZ)
);

CREATE TABLE tblFinanzamt (
  FANr INTEGER,
  Name TEXT,
  PRIMARY KEY (FANr)
);
