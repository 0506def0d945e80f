CREATE TABLE Zy.tblZyUser (
  USRIDX INTEGER PRIMARY KEY AUTOINCREMENT,
  UsrName TEXT,
  gesperrt INTEGER NOT NULL DEFAULT 0,
  Anmeldename TEXT,
  Anrede TEXT,
  Abteilung TEXT,
  Level INTEGER,
  GrpID INTEGER,
  GrpSN INTEGER
);

CREATE INDEX Zy.ix_tblZyUser_Anmeldename ON tblZyUser (Anmeldename);

CREATE TABLE Zy.tblZyGruppen (
  GrpID INTEGER NOT NULL,
  GrpSN INTEGER NOT NULL,
  Bezeichnung TEXT,
  PRIMARY KEY (GrpID, GrpSN)
);

CREATE TABLE Zy.tblGrpRechte (
  GrpID INTEGER NOT NULL,
  GrpSN INTEGER NOT NULL,
  MenID INTEGER NOT NULL,
  Mandant INTEGER NOT NULL DEFAULT 0,
  Recht INTEGER,
  PRIMARY KEY (GrpID, GrpSN, MenID, Mandant)
);

CREATE TABLE Zy.tblFilialen (
  Fil INTEGER NOT NULL,
  FilFirma TEXT,
  PRIMARY KEY (Fil)
);

CREATE TABLE Zy.tblGemeinden (
  GeLand TEXT,
  GePLZ TEXT NOT NULL,
  GeBez TEXT,
  GeVorw TEXT,
  GeKennz TEXT NOT NULL,
  GeFANr TEXT,
  PRIMARY KEY (GeKennz, GePLZ)
);

CREATE INDEX Zy.ix_tblGemeinden_GePLZ ON tblGemeinden (GePLZ);

CREATE TABLE Zy.tblBanken (
  BBank TEXT NOT NULL,
  BOrt TEXT NOT NULL,
  BPLZ TEXT,
  BBLZ TEXT NOT NULL,
  PRIMARY KEY (BBLZ, BBank, BOrt)
);

CREATE TABLE Zy.tblBKlassen (
  BeBez TEXT NOT NULL,
  BeKlasse INTEGER NOT NULL,
  PRIMARY KEY (BeBez, BeKlasse)
);

CREATE TABLE Zy.tblFinAmt (
  FinAmtLand TEXT,
  FinAmtBez TEXT,
  FinAmtFANr TEXT NOT NULL,
  PRIMARY KEY (FinAmtFANr)
);

CREATE INDEX Zy.ix_tblFinAmt_FinAmtBez ON tblFinAmt (FinAmtBez);

CREATE TABLE Zy.tblPers (
  persnr INTEGER,
  Fil INTEGER,
  name TEXT,
  vorname TEXT,
  gebname TEXT,
  NameVorsatz TEXT,
  gebort TEXT,
  persnr_Ref TEXT,
  geb DATE,
  geschl TEXT,
  status TEXT,
  ttg TEXT,
  tber TEXT,
  staat INTEGER,
  staat_st TEXT,
  staat1 INTEGER,
  kst INTEGER,
  TarBindung INTEGER,
  TarID INTEGER,
  TarSN INTEGER,
  PLohn REAL,
  stdlohn REAL,
  gehalt REAL,
  PGehalt REAL,
  GGehaltFakt REAL,
  PGehaltFakt REAL,
  TarZulage REAL,
  TarZulageUP REAL,
  std REAL,
  wostd REAL,
  BeschAnt REAL,
  ein DATE,
  probe DATE,
  aus DATE,
  Befristet INTEGER,
  BefGrund TEXT,
  BefristetBis DATE,
  BefristetBis2 DATE,
  BefristetBis3 DATE,
  BefristetBis4 DATE,
  BefristetBis5 DATE,
  vorher_als INTEGER,
  zweitb TEXT,
  KndGrund TEXT,
  GekAm DATE,
  adrbei TEXT,
  adresse TEXT,
  Land1 TEXT,
  plz TEXT,
  ort TEXT,
  tel TEXT,
  fax TEXT,
  tel_2 TEXT,
  email TEXT,
  adrbei2 TEXT,
  adresse2 TEXT,
  Land2 TEXT,
  plz2 TEXT,
  ort2 TEXT,
  tel2 TEXT,
  fax2 TEXT,
  tel_22 TEXT,
  email2 TEXT,
  beruf1 TEXT,
  beruf2 TEXT,
  beruf3 TEXT,
  berufExtKey TEXT,
  kfz TEXT,
  OrgEinh TEXT,
  BesMerkm TEXT,
  BenQual TEXT,
  beruf1_st INTEGER,
  fschein TEXT,
  urlanspr REAL,
  url_genommen REAL,
  url_vorjahr REAL,
  MAleist23 REAL,
  rv_nr TEXT,
  sv TEXT,
  kz TEXT,
  kk TEXT,
  B1 TEXT,
  B2 TEXT,
  PGS TEXT,
  Elternsch INTEGER,
  IBAN TEXT,
  SWIFT TEXT,
  kto TEXT,
  inhaber TEXT,
  AbschlD1 TEXT,
  AbschlD2 TEXT,
  AbschlD3 TEXT,
  AbschlD4 TEXT,
  AbschlZ1 REAL,
  AbschlZ2 REAL,
  AbschlZ3 REAL,
  AbschlZ4 REAL,
  VStrafe REAL,
  blz INTEGER,
  bank TEXT,
  ausz INTEGER,
  Pfaend INTEGER,
  sachen TEXT,
  TransponderNr TEXT,
  AZKtoJN INTEGER,
  AZKtoLimit REAL,
  AZKtoTgl REAL,
  MAleist20 REAL,
  SaAufteilung REAL,
  MAleist19 REAL,
  MAleist01 REAL,
  MAleist31 REAL,
  MAleist04 REAL,
  MAleist06 REAL,
  MAleist02 REAL,
  MAleist05 REAL,
  MAleist03 REAL,
  auslose_ab REAL,
  km_ab REAL,
  vwl_ab DATE,
  vwl_ab2 DATE,
  vwl_AG REAL,
  vwl_AG2 REAL,
  SteuerID TEXT,
  eTIN TEXT,
  fa_nr TEXT,
  gem_nr TEXT,
  fa TEXT,
  LStKarte TEXT,
  konfess TEXT,
  konfesse TEXT,
  gemeinde TEXT,
  famstand INTEGER,
  stklasse INTEGER,
  kinder REAL,
  fb_monat REAL,
  fb_jahr REAL,
  Gleitzone INTEGER,
  auferl TEXT,
  arbeitserl TEXT,
  pass TEXT,
  Dokument1 TEXT,
  Dokument2 TEXT,
  Dokument3 TEXT,
  Dokument4 TEXT,
  Dokument5 TEXT,
  GKarte TEXT,
  BehBefr TEXT,
  BehGrad REAL,
  Export INTEGER,
  GedrucktAV INTEGER,
  Bild BLOB,
  WhoChngUSRIDX INTEGER,
  flgE01 INTEGER,
  flgE02 INTEGER,
  flgE03 INTEGER,
  flgE04 INTEGER,
  flgE05 INTEGER,
  flgE06 INTEGER,
  flgE07 INTEGER,
  flgE08 INTEGER,
  flgE09 INTEGER,
  flgE10 INTEGER,
  flgE11 INTEGER,
  flgE12 INTEGER,
  flgE13 INTEGER,
  flgE14 INTEGER,
  flgE15 INTEGER,
  flgE16 INTEGER,
  flgE17 INTEGER,
  flgE18 INTEGER,
  flgE19 INTEGER,
  flgE20 INTEGER,
  flgA01 INTEGER,
  flgA02 INTEGER,
  flgA03 INTEGER,
  flgA04 INTEGER,
  flgA05 INTEGER,
  flgA06 INTEGER,
  flgA07 INTEGER,
  flgA08 INTEGER,
  flgA09 INTEGER,
  flgA10 INTEGER,
  flgA11 INTEGER,
  flgA12 INTEGER,
  flgA13 INTEGER,
  flgA14 INTEGER,
  flgA15 INTEGER,
  flgA16 INTEGER,
  flgA17 INTEGER,
  flgA18 INTEGER,
  flgA19 INTEGER,
  flgA20 INTEGER,
  PRIMARY KEY (persnr, Fil)
);

CREATE INDEX Zy.ix_tblPers_Fil_name_vorname ON tblPers (Fil, name, vorname);

CREATE INDEX Zy.ix_tblPers_name ON tblPers (name);

CREATE INDEX Zy.ix_tblPers_Fil_persnr ON tblPers (Fil, persnr);

CREATE INDEX Zy.ix_tblPers_Fil_persid ON tblPers (Fil, (TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE INDEX Zy.ix_tblPers_persid ON tblPers ((TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE TABLE Zy.tblBew (
  persnr INTEGER,
  Fil INTEGER,
  name TEXT,
  vorname TEXT,
  gebname TEXT,
  NameVorsatz TEXT,
  gebort TEXT,
  persnr_Ref TEXT,
  geb DATE,
  geschl TEXT,
  status TEXT,
  ttg TEXT,
  tber TEXT,
  staat INTEGER,
  staat_st TEXT,
  staat1 INTEGER,
  kst INTEGER,
  TarBindung INTEGER,
  TarID INTEGER,
  TarSN INTEGER,
  PLohn REAL,
  stdlohn REAL,
  gehalt REAL,
  PGehalt REAL,
  GGehaltFakt REAL,
  PGehaltFakt REAL,
  TarZulage REAL,
  TarZulageUP REAL,
  std REAL,
  wostd REAL,
  BeschAnt REAL,
  ein DATE,
  probe DATE,
  aus DATE,
  Befristet INTEGER,
  BefGrund TEXT,
  BefristetBis DATE,
  BefristetBis2 DATE,
  BefristetBis3 DATE,
  BefristetBis4 DATE,
  BefristetBis5 DATE,
  vorher_als INTEGER,
  zweitb TEXT,
  KndGrund TEXT,
  GekAm DATE,
  adrbei TEXT,
  adresse TEXT,
  Land1 TEXT,
  plz TEXT,
  ort TEXT,
  tel TEXT,
  fax TEXT,
  tel_2 TEXT,
  email TEXT,
  adrbei2 TEXT,
  adresse2 TEXT,
  Land2 TEXT,
  plz2 TEXT,
  ort2 TEXT,
  tel2 TEXT,
  fax2 TEXT,
  tel_22 TEXT,
  email2 TEXT,
  beruf1 TEXT,
  beruf2 TEXT,
  beruf3 TEXT,
  berufExtKey TEXT,
  kfz TEXT,
  OrgEinh TEXT,
  BesMerkm TEXT,
  BenQual TEXT,
  beruf1_st INTEGER,
  fschein TEXT,
  urlanspr REAL,
  url_genommen REAL,
  url_vorjahr REAL,
  MAleist23 REAL,
  rv_nr TEXT,
  sv TEXT,
  kz TEXT,
  kk TEXT,
  B1 TEXT,
  B2 TEXT,
  PGS TEXT,
  Elternsch INTEGER,
  IBAN TEXT,
  SWIFT TEXT,
  kto TEXT,
  inhaber TEXT,
  AbschlD1 TEXT,
  AbschlD2 TEXT,
  AbschlD3 TEXT,
  AbschlD4 TEXT,
  AbschlZ1 REAL,
  AbschlZ2 REAL,
  AbschlZ3 REAL,
  AbschlZ4 REAL,
  VStrafe REAL,
  blz INTEGER,
  bank TEXT,
  ausz INTEGER,
  Pfaend INTEGER,
  sachen TEXT,
  TransponderNr TEXT,
  AZKtoJN INTEGER,
  AZKtoLimit REAL,
  AZKtoTgl REAL,
  MAleist20 REAL,
  SaAufteilung REAL,
  MAleist19 REAL,
  MAleist01 REAL,
  MAleist31 REAL,
  MAleist04 REAL,
  MAleist06 REAL,
  MAleist02 REAL,
  MAleist05 REAL,
  MAleist03 REAL,
  auslose_ab REAL,
  km_ab REAL,
  vwl_ab DATE,
  vwl_ab2 DATE,
  vwl_AG REAL,
  vwl_AG2 REAL,
  SteuerID TEXT,
  eTIN TEXT,
  fa_nr TEXT,
  gem_nr TEXT,
  fa TEXT,
  LStKarte TEXT,
  konfess TEXT,
  konfesse TEXT,
  gemeinde TEXT,
  famstand INTEGER,
  stklasse INTEGER,
  kinder REAL,
  fb_monat REAL,
  fb_jahr REAL,
  Gleitzone INTEGER,
  auferl TEXT,
  arbeitserl TEXT,
  pass TEXT,
  Dokument1 TEXT,
  Dokument2 TEXT,
  Dokument3 TEXT,
  Dokument4 TEXT,
  Dokument5 TEXT,
  GKarte TEXT,
  BehBefr TEXT,
  BehGrad REAL,
  Export INTEGER,
  GedrucktAV INTEGER,
  Bild BLOB,
  WhoChngUSRIDX INTEGER,
  flgE01 INTEGER,
  flgE02 INTEGER,
  flgE03 INTEGER,
  flgE04 INTEGER,
  flgE05 INTEGER,
  flgE06 INTEGER,
  flgE07 INTEGER,
  flgE08 INTEGER,
  flgE09 INTEGER,
  flgE10 INTEGER,
  flgE11 INTEGER,
  flgE12 INTEGER,
  flgE13 INTEGER,
  flgE14 INTEGER,
  flgE15 INTEGER,
  flgE16 INTEGER,
  flgE17 INTEGER,
  flgE18 INTEGER,
  flgE19 INTEGER,
  flgE20 INTEGER,
  flgA01 INTEGER,
  flgA02 INTEGER,
  flgA03 INTEGER,
  flgA04 INTEGER,
  flgA05 INTEGER,
  flgA06 INTEGER,
  flgA07 INTEGER,
  flgA08 INTEGER,
  flgA09 INTEGER,
  flgA10 INTEGER,
  flgA11 INTEGER,
  flgA12 INTEGER,
  flgA13 INTEGER,
  flgA14 INTEGER,
  flgA15 INTEGER,
  flgA16 INTEGER,
  flgA17 INTEGER,
  flgA18 INTEGER,
  flgA19 INTEGER,
  flgA20 INTEGER,
  PRIMARY KEY (persnr, Fil)
);

CREATE INDEX Zy.ix_tblBew_Fil_name_vorname ON tblBew (Fil, name, vorname);

CREATE INDEX Zy.ix_tblBew_name ON tblBew (name);

CREATE INDEX Zy.ix_tblBew_Fil_persnr ON tblBew (Fil, persnr);

CREATE INDEX Zy.ix_tblBew_Fil_persid ON tblBew (Fil, (TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE INDEX Zy.ix_tblBew_persid ON tblBew ((TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE TABLE Zy.tblKlienten (
  persnr INTEGER,
  Fil INTEGER,
  name TEXT,
  vorname TEXT,
  gebname TEXT,
  NameVorsatz TEXT,
  gebort TEXT,
  persnr_Ref TEXT,
  geb DATE,
  geschl TEXT,
  status TEXT,
  ttg TEXT,
  tber TEXT,
  staat INTEGER,
  staat_st TEXT,
  staat1 INTEGER,
  kst INTEGER,
  TarBindung INTEGER,
  TarID INTEGER,
  TarSN INTEGER,
  PLohn REAL,
  stdlohn REAL,
  gehalt REAL,
  PGehalt REAL,
  GGehaltFakt REAL,
  PGehaltFakt REAL,
  TarZulage REAL,
  TarZulageUP REAL,
  std REAL,
  wostd REAL,
  BeschAnt REAL,
  ein DATE,
  probe DATE,
  aus DATE,
  Befristet INTEGER,
  BefGrund TEXT,
  BefristetBis DATE,
  BefristetBis2 DATE,
  BefristetBis3 DATE,
  BefristetBis4 DATE,
  BefristetBis5 DATE,
  vorher_als INTEGER,
  zweitb TEXT,
  KndGrund TEXT,
  GekAm DATE,
  adrbei TEXT,
  adresse TEXT,
  Land1 TEXT,
  plz TEXT,
  ort TEXT,
  tel TEXT,
  fax TEXT,
  tel_2 TEXT,
  email TEXT,
  adrbei2 TEXT,
  adresse2 TEXT,
  Land2 TEXT,
  plz2 TEXT,
  ort2 TEXT,
  tel2 TEXT,
  fax2 TEXT,
  tel_22 TEXT,
  email2 TEXT,
  beruf1 TEXT,
  beruf2 TEXT,
  beruf3 TEXT,
  berufExtKey TEXT,
  kfz TEXT,
  OrgEinh TEXT,
  BesMerkm TEXT,
  BenQual TEXT,
  beruf1_st INTEGER,
  fschein TEXT,
  urlanspr REAL,
  url_genommen REAL,
  url_vorjahr REAL,
  MAleist23 REAL,
  rv_nr TEXT,
  sv TEXT,
  kz TEXT,
  kk TEXT,
  B1 TEXT,
  B2 TEXT,
  PGS TEXT,
  Elternsch INTEGER,
  IBAN TEXT,
  SWIFT TEXT,
  kto TEXT,
  inhaber TEXT,
  AbschlD1 TEXT,
  AbschlD2 TEXT,
  AbschlD3 TEXT,
  AbschlD4 TEXT,
  AbschlZ1 REAL,
  AbschlZ2 REAL,
  AbschlZ3 REAL,
  AbschlZ4 REAL,
  VStrafe REAL,
  blz INTEGER,
  bank TEXT,
  ausz INTEGER,
  Pfaend INTEGER,
  sachen TEXT,
  TransponderNr TEXT,
  AZKtoJN INTEGER,
  AZKtoLimit REAL,
  AZKtoTgl REAL,
  MAleist20 REAL,
  SaAufteilung REAL,
  MAleist19 REAL,
  MAleist01 REAL,
  MAleist31 REAL,
  MAleist04 REAL,
  MAleist06 REAL,
  MAleist02 REAL,
  MAleist05 REAL,
  MAleist03 REAL,
  auslose_ab REAL,
  km_ab REAL,
  vwl_ab DATE,
  vwl_ab2 DATE,
  vwl_AG REAL,
  vwl_AG2 REAL,
  SteuerID TEXT,
  eTIN TEXT,
  fa_nr TEXT,
  gem_nr TEXT,
  fa TEXT,
  LStKarte TEXT,
  konfess TEXT,
  konfesse TEXT,
  gemeinde TEXT,
  famstand INTEGER,
  stklasse INTEGER,
  kinder REAL,
  fb_monat REAL,
  fb_jahr REAL,
  Gleitzone INTEGER,
  auferl TEXT,
  arbeitserl TEXT,
  pass TEXT,
  Dokument1 TEXT,
  Dokument2 TEXT,
  Dokument3 TEXT,
  Dokument4 TEXT,
  Dokument5 TEXT,
  GKarte TEXT,
  BehBefr TEXT,
  BehGrad REAL,
  Export INTEGER,
  GedrucktAV INTEGER,
  Bild BLOB,
  WhoChngUSRIDX INTEGER,
  flgE01 INTEGER,
  flgE02 INTEGER,
  flgE03 INTEGER,
  flgE04 INTEGER,
  flgE05 INTEGER,
  flgE06 INTEGER,
  flgE07 INTEGER,
  flgE08 INTEGER,
  flgE09 INTEGER,
  flgE10 INTEGER,
  flgE11 INTEGER,
  flgE12 INTEGER,
  flgE13 INTEGER,
  flgE14 INTEGER,
  flgE15 INTEGER,
  flgE16 INTEGER,
  flgE17 INTEGER,
  flgE18 INTEGER,
  flgE19 INTEGER,
  flgE20 INTEGER,
  flgA01 INTEGER,
  flgA02 INTEGER,
  flgA03 INTEGER,
  flgA04 INTEGER,
  flgA05 INTEGER,
  flgA06 INTEGER,
  flgA07 INTEGER,
  flgA08 INTEGER,
  flgA09 INTEGER,
  flgA10 INTEGER,
  flgA11 INTEGER,
  flgA12 INTEGER,
  flgA13 INTEGER,
  flgA14 INTEGER,
  flgA15 INTEGER,
  flgA16 INTEGER,
  flgA17 INTEGER,
  flgA18 INTEGER,
  flgA19 INTEGER,
  flgA20 INTEGER,
  PRIMARY KEY (persnr, Fil)
);

CREATE INDEX Zy.ix_tblKlienten_Fil_name_vorname ON tblKlienten (Fil, name, vorname);

CREATE INDEX Zy.ix_tblKlienten_name ON tblKlienten (name);

CREATE INDEX Zy.ix_tblKlienten_Fil_persnr ON tblKlienten (Fil, persnr);

CREATE INDEX Zy.ix_tblKlienten_Fil_persid ON tblKlienten (Fil, (TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE INDEX Zy.ix_tblKlienten_persid ON tblKlienten ((TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT)));

CREATE TABLE Zy.tblPHist (
  PHistID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  GiltAbMonat INTEGER,
  GiltAbJahr INTEGER,
  GDatum DATE,
  PerHistIDX INTEGER,
  WhoChngUSRIDX INTEGER,
  TarBindung INTEGER,
  TarID INTEGER,
  TarSN INTEGER,
  BeschAnt REAL,
  wostd REAL,
  std REAL,
  stdlohn REAL,
  gehalt REAL,
  urlanspr REAL,
  AZKtoLimit REAL,
  AZKtoJN INTEGER,
  blz INTEGER,
  bank TEXT,
  PGS TEXT,
  B1 TEXT,
  B2 TEXT,
  kz TEXT,
  sv TEXT,
  Elternsch INTEGER,
  kk TEXT,
  stklasse INTEGER,
  kinder REAL,
  konfess TEXT,
  konfesse TEXT,
  AZKtoTgl REAL,
  ausz INTEGER,
  kto TEXT,
  inhaber TEXT,
  IBAN TEXT,
  SWIFT TEXT,
  fb_monat REAL,
  fb_jahr REAL,
  TarZulage REAL,
  TarZulageUP REAL,
  UNIQUE (PHistID, SN)
);

CREATE INDEX Zy.ix_tblPHist_persnr_Fil_GDatum ON tblPHist (persnr, Fil, GDatum);

CREATE UNIQUE INDEX Zy.ux_tblPHist_persnr_Fil_GDatum ON tblPHist (persnr, Fil, GDatum);

CREATE TABLE Zy.tblVWL (
  VWLID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  vwl_Typ TEXT,
  vwl_vertr TEXT,
  vwl_empf TEXT,
  vwl_blz INTEGER,
  vwl_bank TEXT,
  vwl_kto INTEGER,
  vwl_betr NUMERIC,
  vwl_von DATE,
  vwl_bis DATE,
  persnr INTEGER,
  Fil INTEGER,
  UNIQUE (VWLID, SN)
);

CREATE INDEX Zy.ix_tblVWL_persnr_Fil_vwl_von ON tblVWL (persnr, Fil, vwl_von);

CREATE TABLE Zy.tblLZuschuss (
  LZuID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  LZuDatum DATE,
  Zuschuss NUMERIC,
  Bemerkung TEXT,
  UNIQUE (LZuID, SN)
);

CREATE INDEX Zy.ix_tblLZuschuss_persnr_Fil_LZuDatum ON tblLZuschuss (persnr, Fil, LZuDatum);

CREATE TABLE Zy.MATermine (
  TerminID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  USRIDX INTEGER,
  Termin1D DATE,
  Termin1Z TEXT,
  Termin1Info TEXT,
  Termin1OK INTEGER NOT NULL DEFAULT 0,
  Dokument TEXT,
  UNIQUE (TerminID, SN)
);

CREATE INDEX Zy.ix_MATermine_persnr_Fil_Termin1D ON MATermine (persnr, Fil, Termin1D);

CREATE INDEX Zy.ix_MATermine_USRIDX_Termin1D ON MATermine (USRIDX, Termin1D);

CREATE TABLE Zy.BETermine (
  TerminID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  USRIDX INTEGER,
  Termin1D DATE,
  Termin1Z TEXT,
  Termin1Info TEXT,
  Termin1OK INTEGER NOT NULL DEFAULT 0,
  Dokument TEXT,
  UNIQUE (TerminID, SN)
);

CREATE INDEX Zy.ix_BETermine_persnr_Fil_Termin1D ON BETermine (persnr, Fil, Termin1D);

CREATE INDEX Zy.ix_BETermine_USRIDX_Termin1D ON BETermine (USRIDX, Termin1D);

CREATE TABLE Zy.KLTermine (
  TerminID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  USRIDX INTEGER,
  Termin1D DATE,
  Termin1Z TEXT,
  Termin1Info TEXT,
  Termin1OK INTEGER NOT NULL DEFAULT 0,
  Dokument TEXT,
  UNIQUE (TerminID, SN)
);

CREATE INDEX Zy.ix_KLTermine_persnr_Fil_Termin1D ON KLTermine (persnr, Fil, Termin1D);

CREATE INDEX Zy.ix_KLTermine_USRIDX_Termin1D ON KLTermine (USRIDX, Termin1D);

CREATE TABLE Zy.Berufe (
  beruf1_st INTEGER NOT NULL,
  beruf1_tx TEXT,
  PRIMARY KEY (beruf1_st)
);

CREATE TABLE Zy.Kirchen (
  konfess TEXT NOT NULL,
  Bezeichnung TEXT,
  PRIMARY KEY (konfess)
);

CREATE TABLE Zy.Staaten (
  staat INTEGER NOT NULL,
  staat_tx TEXT,
  staat_st TEXT,
  staat_voll TEXT,
  EU INTEGER,
  PRIMARY KEY (staat)
);

CREATE INDEX Zy.ix_Staaten_staat_tx ON Staaten (staat_tx);

CREATE TABLE Zy.Kostenstellen (
  KSt INTEGER NOT NULL,
  BuSchl TEXT,
  Beschreibung TEXT,
  PRIMARY KEY (KSt)
);

CREATE TABLE Zy.Krankenkassen (
  kk TEXT NOT NULL,
  kkBezeichn TEXT,
  kk_Typ TEXT,
  kk_nr TEXT,
  kk_nr_ext TEXT,
  geschst TEXT,
  konto TEXT,
  adresse TEXT,
  plz TEXT,
  ort TEXT,
  tel TEXT,
  tel_2 TEXT,
  fax TEXT,
  EMail TEXT,
  INet TEXT,
  bank TEXT,
  blz TEXT,
  kto TEXT,
  adresseBN TEXT,
  plzBN TEXT,
  ortBN TEXT,
  bem TEXT,
  PRIMARY KEY (kk)
);

CREATE TABLE Zy.tblDebit (
  nr INTEGER NOT NULL,
  gruppe INTEGER NOT NULL,
  bez TEXT,
  bez2 TEXT,
  abteilung TEXT,
  av_auev TEXT,
  bem TEXT,
  anspbem1 TEXT,
  anspbem2 TEXT,
  ansp1 TEXT,
  ansp2 TEXT,
  PRIMARY KEY (nr, gruppe)
);

CREATE TABLE Zy.Auftrage (
  ID INTEGER NOT NULL,
  FilA INTEGER NOT NULL,
  persnr INTEGER,
  Fil INTEGER,
  "start" DATE,
  ende DATE,
  nr INTEGER,
  gruppe INTEGER,
  arbort TEXT,
  arbbereich TEXT,
  umgebung TEXT,
  sonst TEXT,
  leist01 REAL,
  MAleist01 REAL,
  MAleist02 REAL,
  MAleist04 REAL,
  MAleist06 REAL,
  MAleist31 REAL,
  EntfWE REAL,
  vorsorge1 TEXT,
  vorsorge2 TEXT,
  vorsorge3 TEXT,
  EinsatzPLZ TEXT,
  SchichtBeginn TEXT,
  MAStdLohn REAL,
  MAleist03 REAL,
  MAleist05 REAL,
  VgBetr REAL,
  PRIMARY KEY (ID, FilA)
);

CREATE INDEX Zy.ix_Auftrage_persnr_Fil_start ON Auftrage (persnr, Fil, "start");

CREATE INDEX Zy.ix_Auftrage_nr_gruppe ON Auftrage (nr, gruppe);

CREATE INDEX Zy.ix_Auftrage_FilA_persnr_Fil ON Auftrage (FilA, persnr, Fil);

CREATE INDEX Zy.ix_Auftrage_FilA_ID ON Auftrage (FilA, ID);

CREATE TABLE Zy.tblIntUeberl (
  ID INTEGER NOT NULL,
  FilA INTEGER NOT NULL,
  persnr INTEGER,
  Fil INTEGER,
  "start" DATE,
  ende DATE,
  KSt INTEGER,
  gruppe INTEGER,
  arbort TEXT,
  arbbereich TEXT,
  SchichtBeginn TEXT,
  PRIMARY KEY (ID, FilA)
);

CREATE INDEX Zy.ix_tblIntUeberl_persnr_Fil_start ON tblIntUeberl (persnr, Fil, "start");

CREATE INDEX Zy.ix_tblIntUeberl_KSt ON tblIntUeberl (KSt);

CREATE INDEX Zy.ix_tblIntUeberl_FilA_ID ON tblIntUeberl (FilA, ID);

CREATE TABLE Zy.tblMTarife (
  MTarID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  MTarName TEXT,
  MTarGiltVon DATE,
  MTarGiltBis DATE,
  UNIQUE (MTarID, SN)
);

CREATE TABLE Zy.tblMTarAktiv (
  Fil INTEGER NOT NULL,
  MTarID INTEGER NOT NULL,
  MTarSN INTEGER NOT NULL,
  PRIMARY KEY (Fil, MTarID, MTarSN)
);

CREATE INDEX Zy.ix_tblMTarAktiv_MTarID_MTarSN ON tblMTarAktiv (MTarID, MTarSN);

CREATE TABLE Zy.tblTarife (
  TarID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  MTarID INTEGER,
  MTarSN INTEGER,
  TarName TEXT,
  TarGruppe TEXT,
  TarGebiet TEXT,
  ttg TEXT,
  QPunkteVon INTEGER,
  QPunkteBis INTEGER,
  TarMerkm TEXT,
  TarGiltVon DATE,
  TarGiltBis DATE,
  PLohn NUMERIC,
  GLohn NUMERIC,
  ELohn NUMERIC,
  SaArb INTEGER,
  SpArb INTEGER,
  SpArbVon TEXT,
  SpArbBis TEXT,
  SpArbMin REAL,
  NaArbVon TEXT,
  NaArbBis TEXT,
  NaArbMin REAL,
  SaArbVon TEXT,
  SaArbBis TEXT,
  SoArbVon TEXT,
  SoArbBis TEXT,
  AZMonat20 REAL,
  AZMonat21 REAL,
  AZMonat22 REAL,
  AZMonat23 REAL,
  AZSollMonat20 REAL,
  AZSollMonat21 REAL,
  AZSollMonat22 REAL,
  AZSollMonat23 REAL,
  Lohnumwandl REAL,
  AZWoche REAL,
  Url0 REAL,
  Url1 REAL,
  Url2 REAL,
  Url3 REAL,
  Url4 REAL,
  Url5 REAL,
  Url1Jahre REAL,
  Url2Jahre REAL,
  Url3Jahre REAL,
  Url4Jahre REAL,
  Url5Jahre REAL,
  VAZMax REAL,
  VAZMin REAL,
  Zulage1abAU REAL,
  Zulage2abAU REAL,
  Zulage3abAU REAL,
  Zulage4abAU REAL,
  Zulage5abAU REAL,
  Zulage6abAU REAL,
  Zulage1abBS REAL,
  Zulage2abBS REAL,
  Zulage3abBS REAL,
  Zulage4abBS REAL,
  Zulage5abBS REAL,
  Zulage6abBS REAL,
  UmgrTarID INTEGER,
  UmgrTarSN INTEGER,
  UmgrMonate INTEGER,
  UNIQUE (TarID, SN)
);

CREATE INDEX Zy.ix_tblTarife_MTarID_MTarSN ON tblTarife (MTarID, MTarSN);

CREATE TABLE Zy.tblTarEntgelte (
  TarEgID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  TarID INTEGER,
  TarSN INTEGER,
  TarDatum DATE,
  TarGiltVon DATE,
  TarGiltBis DATE,
  PLohn NUMERIC,
  GLohn NUMERIC,
  ELohn NUMERIC,
  TZulage1 NUMERIC,
  TZulage2 NUMERIC,
  TZulage3 NUMERIC,
  TZulage4 NUMERIC,
  TZulage5 NUMERIC,
  TZulage6 NUMERIC,
  UNIQUE (TarEgID, SN)
);

CREATE INDEX Zy.ix_tblTarEntgelte_TarID_TarSN_TarGiltVon ON tblTarEntgelte (TarID, TarSN, TarGiltVon);

CREATE TABLE Zy.tblAbschlaege (
  AbschlID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  AbschlDatum DATE,
  AbschBetrag NUMERIC,
  USRIDX INTEGER,
  LohnJahr INTEGER,
  LohnMonat INTEGER,
  bestaetigt INTEGER DEFAULT 0,
  KasseID INTEGER,
  KasseSN INTEGER,
  KasseFilA INTEGER
);

CREATE INDEX Zy.ix_tblAbschlaege_persnr_Fil_LohnJahr_LohnMonat ON tblAbschlaege (persnr, Fil, LohnJahr, LohnMonat);

CREATE INDEX Zy.ix_tblAbschlaege_persnr_Fil_AbschlDatum ON tblAbschlaege (persnr, Fil, AbschlDatum);

CREATE INDEX Zy.ix_tblAbschlaege_LohnJahr_LohnMonat ON tblAbschlaege (LohnJahr, LohnMonat);

CREATE INDEX Zy.ix_tblAbschlaege_AbschlDatum ON tblAbschlaege (AbschlDatum);

CREATE TABLE Zy.AZKto (
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  jahr INTEGER NOT NULL,
  monat INTEGER NOT NULL,
  UMonat REAL,
  kto_urlvj REAL,
  kto_url REAL,
  UrlAnspr REAL,
  kto_vaz_vormonat REAL,
  kto_vaz REAL,
  Abgest INTEGER DEFAULT 0,
  ZMonat REAL,
  LMonat REAL,
  ZWert REAL,
  PRIMARY KEY (persnr, Fil, jahr, monat)
);

CREATE INDEX Zy.ix_AZKto_jahr_monat ON AZKto (jahr, monat);

CREATE TABLE Zy.tblStd (
  StdID INTEGER PRIMARY KEY AUTOINCREMENT,
  persnr INTEGER,
  Fil INTEGER,
  Jahr INTEGER,
  Monat INTEGER,
  kw INTEGER,
  ID INTEGER,
  FilA INTEGER,
  Abgerechnet INTEGER DEFAULT 0,
  T1d REAL,
  T2d REAL,
  T3d REAL,
  T4d REAL,
  T5d REAL,
  T6d REAL,
  T7d REAL,
  T1d_code TEXT,
  T2d_code TEXT,
  T3d_code TEXT,
  T4d_code TEXT,
  T5d_code TEXT,
  T6d_code TEXT,
  T7d_code TEXT,
  ANleist01_anz REAL,
  ANleist02_anz REAL,
  ANleist03_anz REAL,
  ANleist04_anz REAL,
  ANleist05_anz REAL,
  ANleist06_anz REAL,
  ANleist08_anz REAL,
  ANleist11_anz REAL,
  ANleist12_anz REAL,
  ANleist13_anz REAL,
  ANleist14_anz REAL,
  ANleist15_anz REAL,
  ANleist16_anz REAL,
  ANleist17_anz REAL,
  ANleist18_anz REAL,
  ANleist19_anz REAL,
  ANleist20_anz REAL,
  ANleist21_anz REAL,
  ANleist22_anz REAL,
  ANleist23_anz REAL,
  ANleist24_anz REAL,
  ANleist25_anz REAL,
  ANleist26_anz REAL,
  ANleist27_anz REAL,
  ANleist28_anz REAL,
  ANleist29_anz REAL,
  ANleist30_anz REAL,
  ANleist31_anz REAL,
  ANleist32_anz REAL,
  ANleist34_anz REAL,
  ANleist35_anz REAL,
  ANleist36_anz REAL,
  ANleist37_anz REAL,
  ANleist38_anz REAL,
  ANleist39_anz REAL,
  ANleist42_anz REAL,
  ANleist44_anz REAL,
  ANleist46_anz REAL
);

CREATE INDEX Zy.ix_tblStd_persnr_Fil_Jahr_Monat_kw_ID ON tblStd (persnr, Fil, Jahr, Monat, kw, ID);

CREATE INDEX Zy.ix_tblStd_Jahr_Monat ON tblStd (Jahr, Monat);

CREATE INDEX Zy.ix_tblStd_ID_FilA ON tblStd (ID, FilA);

CREATE INDEX Zy.ix_tblStd_persnr_Fil_ID_Jahr ON tblStd (persnr, Fil, ID, Jahr);

CREATE UNIQUE INDEX Zy.ux_tblStd_persnr_Fil_Jahr_Monat_kw ON tblStd (persnr, Fil, Jahr, Monat, kw) WHERE ID = 0;

CREATE TABLE Zy.tblAusgL (
  ALNr INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  Sache TEXT,
  Wert NUMERIC,
  Ausgabe DATE,
  GebuchtE INTEGER DEFAULT 0,
  Rckgabe DATE,
  GebuchtR INTEGER DEFAULT 0,
  UNIQUE (ALNr, SN)
);

CREATE INDEX Zy.ix_tblAusgL_persnr_Fil_Ausgabe ON tblAusgL (persnr, Fil, Ausgabe);

CREATE TABLE Zy.tblSachen (
  SachID INTEGER PRIMARY KEY AUTOINCREMENT,
  SachBeschr TEXT,
  Wert NUMERIC
);

CREATE TABLE Zy.tblGPRSZE_Transponder (
  GPRZZETrID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  TransponderNr TEXT,
  SyncID TEXT,
  TrGiltVon DATE,
  TrGiltBis DATE,
  TrBemerkung TEXT,
  UNIQUE (GPRZZETrID, SN)
);

CREATE INDEX Zy.ix_tblGPRSZE_Transponder_persnr_Fil_TrGiltVon ON tblGPRSZE_Transponder (persnr, Fil, TrGiltVon);

CREATE INDEX Zy.ix_tblGPRSZE_Transponder_TransponderNr ON tblGPRSZE_Transponder (TransponderNr);

CREATE TABLE Zy.tblQualKatTypen (
  QualKatTypID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  QualKOrder INTEGER,
  QOberbegriff TEXT,
  QReihenfolge INTEGER,
  UNIQUE (QualKatTypID, SN)
);

CREATE TABLE Zy.tblQualKat (
  QualKID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  QualKText TEXT,
  QualKOrder INTEGER,
  UNIQUE (QualKID, SN)
);

CREATE TABLE Zy.tblQual (
  QualID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  QualKID INTEGER,
  SNK INTEGER,
  QualText TEXT,
  UNIQUE (QualID, SN),
  FOREIGN KEY (QualKID, SNK) REFERENCES tblQualKat (QualKID, SN) ON DELETE CASCADE
);

CREATE INDEX Zy.ix_tblQual_QualKID_SNK ON tblQual (QualKID, SNK);

CREATE TABLE Zy.tblQualNotes (
  QualNID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  QualKID INTEGER,
  SNK INTEGER,
  QualNText TEXT,
  QualNValue INTEGER,
  UNIQUE (QualNID, SN),
  FOREIGN KEY (QualKID, SNK) REFERENCES tblQualKat (QualKID, SN) ON DELETE CASCADE
);

CREATE INDEX Zy.ix_tblQualNotes_QualKID_SNK ON tblQualNotes (QualKID, SNK);

CREATE TABLE Zy.tblQualRefP (
  QualRID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  QualID INTEGER,
  SNQ INTEGER,
  QualNID INTEGER,
  SNN INTEGER,
  sessionid INTEGER,
  UNIQUE (QualRID, SN),
  FOREIGN KEY (QualID, SNQ) REFERENCES tblQual (QualID, SN) ON DELETE CASCADE,
  FOREIGN KEY (QualNID, SNN) REFERENCES tblQualNotes (QualNID, SN) ON DELETE CASCADE
);

CREATE UNIQUE INDEX Zy.ux_tblQualRefP_persnr_Fil_QualID_SNQ ON tblQualRefP (persnr, Fil, QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefP_QualID_SNQ ON tblQualRefP (QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefP_QualNID_SNN ON tblQualRefP (QualNID, SNN);

CREATE TABLE Zy.tblQualRefB (
  QualRID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  QualID INTEGER,
  SNQ INTEGER,
  QualNID INTEGER,
  SNN INTEGER,
  sessionid INTEGER,
  UNIQUE (QualRID, SN),
  FOREIGN KEY (QualID, SNQ) REFERENCES tblQual (QualID, SN) ON DELETE CASCADE,
  FOREIGN KEY (QualNID, SNN) REFERENCES tblQualNotes (QualNID, SN) ON DELETE CASCADE
);

CREATE UNIQUE INDEX Zy.ux_tblQualRefB_persnr_Fil_QualID_SNQ ON tblQualRefB (persnr, Fil, QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefB_QualID_SNQ ON tblQualRefB (QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefB_QualNID_SNN ON tblQualRefB (QualNID, SNN);

CREATE TABLE Zy.tblQualRefK (
  QualRID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  QualID INTEGER,
  SNQ INTEGER,
  QualNID INTEGER,
  SNN INTEGER,
  sessionid INTEGER,
  UNIQUE (QualRID, SN),
  FOREIGN KEY (QualID, SNQ) REFERENCES tblQual (QualID, SN) ON DELETE CASCADE,
  FOREIGN KEY (QualNID, SNN) REFERENCES tblQualNotes (QualNID, SN) ON DELETE CASCADE
);

CREATE UNIQUE INDEX Zy.ux_tblQualRefK_persnr_Fil_QualID_SNQ ON tblQualRefK (persnr, Fil, QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefK_QualID_SNQ ON tblQualRefK (QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefK_QualNID_SNN ON tblQualRefK (QualNID, SNN);

CREATE TABLE Zy.tblQualRefD (
  QualRID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  QualID INTEGER,
  SNQ INTEGER,
  QualNID INTEGER,
  SNN INTEGER,
  sessionid INTEGER,
  UNIQUE (QualRID, SN),
  FOREIGN KEY (QualID, SNQ) REFERENCES tblQual (QualID, SN) ON DELETE CASCADE,
  FOREIGN KEY (QualNID, SNN) REFERENCES tblQualNotes (QualNID, SN) ON DELETE CASCADE
);

CREATE UNIQUE INDEX Zy.ux_tblQualRefD_nr_gruppe_QualID_SNQ ON tblQualRefD (nr, gruppe, QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefD_QualID_SNQ ON tblQualRefD (QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefD_QualNID_SNN ON tblQualRefD (QualNID, SNN);

CREATE TABLE Zy.tblQualRefI (
  QualRID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  QualID INTEGER,
  SNQ INTEGER,
  QualNID INTEGER,
  SNN INTEGER,
  sessionid INTEGER,
  UNIQUE (QualRID, SN),
  FOREIGN KEY (QualID, SNQ) REFERENCES tblQual (QualID, SN) ON DELETE CASCADE,
  FOREIGN KEY (QualNID, SNN) REFERENCES tblQualNotes (QualNID, SN) ON DELETE CASCADE
);

CREATE UNIQUE INDEX Zy.ux_tblQualRefI_nr_gruppe_QualID_SNQ ON tblQualRefI (nr, gruppe, QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefI_QualID_SNQ ON tblQualRefI (QualID, SNQ);

CREATE INDEX Zy.ix_tblQualRefI_QualNID_SNN ON tblQualRefI (QualNID, SNN);

CREATE TABLE Zy.tblProfilP (
  ProfilID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  PDatum DATE,
  USRIDX INTEGER,
  PMonatVon INTEGER,
  PJahrVon INTEGER,
  PMonatBis INTEGER,
  PJahrBis INTEGER,
  PTyp TEXT,
  PArt TEXT,
  PFirma TEXT,
  PBranche INTEGER,
  BRSN INTEGER,
  POrt TEXT,
  PLand TEXT,
  PAbschluss TEXT,
  PFunktion TEXT,
  PAufgabe TEXT,
  PVerantwortung TEXT,
  PGehalt TEXT,
  PText TEXT,
  PDatumVon DATE GENERATED ALWAYS AS (CASE WHEN PJahrVon BETWEEN 1 AND 9999 AND COALESCE(PMonatVon, 1) BETWEEN 1 AND 12 THEN printf('%04d-%02d-01', PJahrVon, COALESCE(PMonatVon, 1)) END) STORED,
  PDatumBis DATE GENERATED ALWAYS AS (CASE WHEN PJahrBis BETWEEN 1 AND 9999 AND COALESCE(PMonatBis, 12) BETWEEN 1 AND 12 THEN date(printf('%04d-%02d-01', PJahrBis, COALESCE(PMonatBis, 12)), '+1 month', '-1 day') END) STORED,
  UNIQUE (ProfilID, SN)
);

CREATE INDEX Zy.ix_tblProfilP_persnr_Fil ON tblProfilP (persnr, Fil);

CREATE TABLE Zy.tblProfilB (
  ProfilID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  PDatum DATE,
  USRIDX INTEGER,
  PMonatVon INTEGER,
  PJahrVon INTEGER,
  PMonatBis INTEGER,
  PJahrBis INTEGER,
  PTyp TEXT,
  PArt TEXT,
  PFirma TEXT,
  PBranche INTEGER,
  BRSN INTEGER,
  POrt TEXT,
  PLand TEXT,
  PAbschluss TEXT,
  PFunktion TEXT,
  PAufgabe TEXT,
  PVerantwortung TEXT,
  PGehalt TEXT,
  PText TEXT,
  PDatumVon DATE GENERATED ALWAYS AS (CASE WHEN PJahrVon BETWEEN 1 AND 9999 AND COALESCE(PMonatVon, 1) BETWEEN 1 AND 12 THEN printf('%04d-%02d-01', PJahrVon, COALESCE(PMonatVon, 1)) END) STORED,
  PDatumBis DATE GENERATED ALWAYS AS (CASE WHEN PJahrBis BETWEEN 1 AND 9999 AND COALESCE(PMonatBis, 12) BETWEEN 1 AND 12 THEN date(printf('%04d-%02d-01', PJahrBis, COALESCE(PMonatBis, 12)), '+1 month', '-1 day') END) STORED,
  UNIQUE (ProfilID, SN)
);

CREATE INDEX Zy.ix_tblProfilB_persnr_Fil ON tblProfilB (persnr, Fil);

CREATE TABLE Zy.tblProfilK (
  ProfilID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  PDatum DATE,
  USRIDX INTEGER,
  PMonatVon INTEGER,
  PJahrVon INTEGER,
  PMonatBis INTEGER,
  PJahrBis INTEGER,
  PTyp TEXT,
  PArt TEXT,
  PFirma TEXT,
  PBranche INTEGER,
  BRSN INTEGER,
  POrt TEXT,
  PLand TEXT,
  PAbschluss TEXT,
  PFunktion TEXT,
  PAufgabe TEXT,
  PVerantwortung TEXT,
  PGehalt TEXT,
  PText TEXT,
  PDatumVon DATE GENERATED ALWAYS AS (CASE WHEN PJahrVon BETWEEN 1 AND 9999 AND COALESCE(PMonatVon, 1) BETWEEN 1 AND 12 THEN printf('%04d-%02d-01', PJahrVon, COALESCE(PMonatVon, 1)) END) STORED,
  PDatumBis DATE GENERATED ALWAYS AS (CASE WHEN PJahrBis BETWEEN 1 AND 9999 AND COALESCE(PMonatBis, 12) BETWEEN 1 AND 12 THEN date(printf('%04d-%02d-01', PJahrBis, COALESCE(PMonatBis, 12)), '+1 month', '-1 day') END) STORED,
  UNIQUE (ProfilID, SN)
);

CREATE INDEX Zy.ix_tblProfilK_persnr_Fil ON tblProfilK (persnr, Fil);

CREATE TABLE Zy.tblBran (
  BrNr INTEGER NOT NULL,
  SN INTEGER NOT NULL,
  Branche TEXT,
  PRIMARY KEY (BrNr, SN)
);

CREATE TABLE Zy.tblProfile (
  ProfilID INTEGER PRIMARY KEY AUTOINCREMENT,
  PBericht TEXT,
  PBeschr TEXT
);

CREATE TABLE Zy.tblProfilTypen (
  PTyp TEXT NOT NULL,
  PReihenfolge INTEGER,
  PRIMARY KEY (PTyp)
);

CREATE TABLE Zy.tblAufG (
  ID INTEGER NOT NULL,
  FilA INTEGER NOT NULL,
  persnr INTEGER,
  Fil INTEGER,
  "start" DATE,
  ende DATE,
  nr INTEGER,
  gruppe INTEGER,
  arbbereich TEXT,
  SchichtBeginn TEXT,
  EinsatzPLZ TEXT,
  PRIMARY KEY (ID, FilA)
);

CREATE INDEX Zy.ix_tblAufG_persnr_Fil_start ON tblAufG (persnr, Fil, "start");

CREATE INDEX Zy.ix_tblAufG_nr_gruppe ON tblAufG (nr, gruppe);

CREATE INDEX Zy.ix_tblAufG_FilA_ID ON tblAufG (FilA, ID);

CREATE TABLE Zy.tblDispo (
  DNr INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER NOT NULL,
  persnr INTEGER,
  Fil INTEGER,
  "start" DATE,
  ende DATE,
  nr INTEGER,
  gruppe INTEGER,
  status TEXT,
  USRIDX INTEGER,
  stdsatz REAL,
  Bemerkung TEXT,
  UNIQUE (DNr, SN),
  FOREIGN KEY (USRIDX) REFERENCES tblZyUser (USRIDX)
);

CREATE INDEX Zy.ix_tblDispo_persnr_Fil_start ON tblDispo (persnr, Fil, "start");

CREATE INDEX Zy.ix_tblDispo_USRIDX ON tblDispo (USRIDX);

CREATE TABLE Zy.tblSCodes (
  SCodeKurz TEXT NOT NULL,
  SCodeLang TEXT,
  SCodeNichtNach TEXT,
  SCodeReihe INTEGER,
  SCodeColor INTEGER,
  PRIMARY KEY (SCodeKurz)
);

CREATE INDEX Zy.ix_tblSCodes_SCodeReihe ON tblSCodes (SCodeReihe);

CREATE TABLE Zy.tblSchichtplanung (
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  Jahr INTEGER NOT NULL,
  Monat INTEGER NOT NULL,
  KW INTEGER NOT NULL,
  SN INTEGER,
  T1d_Plan TEXT,
  T2d_Plan TEXT,
  T3d_Plan TEXT,
  T4d_Plan TEXT,
  T5d_Plan TEXT,
  T6d_Plan TEXT,
  T7d_Plan TEXT,
  PRIMARY KEY (persnr, Fil, Jahr, Monat, KW)
);

CREATE TABLE Zy.tblGUnt (
  GUntID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  GUnt TEXT,
  Unters DATE,
  Ergebnis TEXT,
  USRIDX INTEGER,
  GiltBis DATE,
  Arzt TEXT
);

CREATE INDEX Zy.ix_tblGUnt_persnr_Fil ON tblGUnt (persnr, Fil);

CREATE TABLE Zy.tblPStandTag (
  Stichtag DATE NOT NULL,
  PRIMARY KEY (Stichtag)
);

CREATE TABLE Zy.tblPStand (
  Stichtag DATE NOT NULL,
  PersArt INTEGER NOT NULL,
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  PHistID INTEGER,
  HistSN INTEGER,
  wostd REAL,
  gehalt REAL,
  sv TEXT,
  kk TEXT,
  stklasse INTEGER,
  TarZulage REAL,
  TarZulageUP REAL,
  stdlohn REAL,
  PLohn REAL,
  GLohn REAL,
  TarName TEXT,
  PGS TEXT,
  B1 TEXT,
  B2 TEXT,
  kz TEXT,
  Elternsch INTEGER,
  PDLohn REAL,
  PDGehalt REAL,
  PRIMARY KEY (Stichtag, PersArt, persnr, Fil)
);

CREATE TABLE Zy.tblPSucheLauf (
  SuchID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER NOT NULL,
  ZuletztAm DATE
);

CREATE INDEX Zy.ix_tblPSucheLauf_ZuletztAm ON tblPSucheLauf (ZuletztAm);

CREATE TABLE Zy.tblPSuche2 (
  PSID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER NOT NULL,
  SuchID INTEGER NOT NULL,
  persnr INTEGER,
  Fil INTEGER,
  ID1 INTEGER,
  ID2 INTEGER,
  Str1 TEXT,
  Str2 TEXT,
  Str3 TEXT,
  Sel1 INTEGER NOT NULL DEFAULT 0,
  FOREIGN KEY (SuchID) REFERENCES tblPSucheLauf (SuchID) ON DELETE CASCADE
);

CREATE INDEX Zy.ix_tblPSuche2_SuchID_SN_Sel1 ON tblPSuche2 (SuchID, SN, Sel1);

CREATE TABLE Zy.tblPSuche (
  SN INTEGER NOT NULL,
  SuchID INTEGER NOT NULL,
  PersArt TEXT NOT NULL,
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  Val1 REAL,
  Val2 REAL,
  Str1 TEXT,
  PRIMARY KEY (SuchID, SN, persnr, Fil)
);

CREATE TABLE Zy.tblFSchein (
  Klasse TEXT NOT NULL,
  Beschreibung TEXT,
  PRIMARY KEY (Klasse)
);

CREATE TABLE Zy.tblBewertungen (
  BewID INTEGER PRIMARY KEY AUTOINCREMENT,
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  nr INTEGER NOT NULL,
  gruppe INTEGER NOT NULL,
  ID INTEGER,
  FilA INTEGER,
  Note REAL NOT NULL,
  Datum DATE
);

CREATE INDEX Zy.ix_tblBewertungen_nr_gruppe_persnr_Fil ON tblBewertungen (nr, gruppe, persnr, Fil);

CREATE TABLE Zy.tblPLZGeo (
  PLZ TEXT NOT NULL,
  Breite REAL NOT NULL,
  Laenge REAL NOT NULL,
  PRIMARY KEY (PLZ)
);

CREATE TABLE Zy.tblSVMeld (
  SVMeldID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  persnr INTEGER,
  Fil INTEGER,
  USRIDX INTEGER,
  MGrund INTEGER,
  Stornomeldung INTEGER,
  rv_nr TEXT,
  Name TEXT,
  Vorname TEXT,
  adresse TEXT,
  Land1 TEXT,
  plz TEXT,
  ort TEXT,
  Gleitzone INTEGER,
  NamensAend INTEGER,
  StaatAend INTEGER,
  BetrNr TEXT,
  PGS TEXT,
  sv TEXT,
  Elternsch INTEGER,
  kz INTEGER,
  B1 TEXT,
  B2 TEXT,
  staat INTEGER,
  BetrSt TEXT,
  BEntgelt NUMERIC,
  gebname TEXT,
  gebort TEXT,
  geschl TEXT,
  geb DATE,
  von DATE,
  bis DATE
);

CREATE INDEX Zy.ix_tblSVMeld_persnr_Fil ON tblSVMeld (persnr, Fil);

CREATE TABLE Zy.tblPDFRepFields (
  RepFieldID INTEGER PRIMARY KEY AUTOINCREMENT,
  RepID TEXT,
  RepFilename TEXT,
  DBTable TEXT,
  DBField TEXT,
  DBTyp TEXT,
  RepField TEXT
);

CREATE INDEX Zy.ix_tblPDFRepFields_RepID ON tblPDFRepFields (RepID);

CREATE TABLE Zy.tblReDat (
  ReDatKey INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  Jahr INTEGER,
  monat INTEGER,
  KW INTEGER,
  ID INTEGER,
  FilA INTEGER,
  zusatz TEXT,
  PReihenfolge INTEGER,
  renr INTEGER,
  FilRechnung INTEGER,
  renrex TEXT,
  UNIQUE (ReDatKey, SN)
);

CREATE INDEX Zy.ix_tblReDat_nr_gruppe_Jahr_monat_KW ON tblReDat (nr, gruppe, Jahr, monat, KW);

CREATE INDEX Zy.ix_tblReDat_Jahr_monat_KW_renr_FilRechnung ON tblReDat (Jahr, monat, KW, renr, FilRechnung);

CREATE TABLE Zy.tblJahre (
  Jahr INTEGER,
  PRIMARY KEY (Jahr)
);

CREATE TABLE Zy.tblInteress (
  nr INTEGER NOT NULL,
  gruppe INTEGER NOT NULL,
  bez TEXT,
  ansp1 TEXT,
  ansp2 TEXT,
  anspbem1 TEXT,
  anspbem2 TEXT,
  PRIMARY KEY (nr, gruppe)
);

CREATE TABLE Zy.tblDebPa (
  PaNr INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  PaName TEXT,
  PaBem TEXT,
  UNIQUE (PaNr, SN)
);

CREATE INDEX Zy.ix_tblDebPa_nr_gruppe ON tblDebPa (nr, gruppe);

CREATE TABLE Zy.tblIntPa (
  PaNr INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  PaName TEXT,
  PaBem TEXT,
  UNIQUE (PaNr, SN)
);

CREATE INDEX Zy.ix_tblIntPa_nr_gruppe ON tblIntPa (nr, gruppe);

CREATE TABLE Zy.tblDebAktionen (
  AktionID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  PaNr INTEGER,
  PASN INTEGER,
  PaNameKmpl TEXT,
  Praesent TEXT,
  PraesWert NUMERIC,
  PraesDatum DATE,
  Feedback TEXT,
  UNIQUE (AktionID, SN)
);

CREATE INDEX Zy.ix_tblDebAktionen_nr_gruppe_PaNr_PASN_PraesDatum ON tblDebAktionen (nr, gruppe, PaNr, PASN, PraesDatum);

CREATE INDEX Zy.ix_tblDebAktionen_PraesDatum ON tblDebAktionen (PraesDatum);

CREATE TABLE Zy.tblIntAktionen (
  AktionID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  PaNr INTEGER,
  PASN INTEGER,
  PaNameKmpl TEXT,
  Praesent TEXT,
  PraesWert NUMERIC,
  PraesDatum DATE,
  Feedback TEXT,
  UNIQUE (AktionID, SN)
);

CREATE INDEX Zy.ix_tblIntAktionen_nr_gruppe_PaNr_PASN_PraesDatum ON tblIntAktionen (nr, gruppe, PaNr, PASN, PraesDatum);

CREATE INDEX Zy.ix_tblIntAktionen_PraesDatum ON tblIntAktionen (PraesDatum);

CREATE TABLE Zy.tblPraesente (
  PraesID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  Praesent TEXT,
  PraesWert NUMERIC,
  UNIQUE (PraesID, SN)
);

CREATE TABLE Zy.KDTermine (
  TerminID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  USRIDX INTEGER,
  Termin1D DATE,
  Termin1Z TEXT,
  Termin1Info TEXT,
  Termin1OK INTEGER NOT NULL DEFAULT 0,
  Dokument TEXT,
  UNIQUE (TerminID, SN)
);

CREATE INDEX Zy.ix_KDTermine_nr_gruppe_Termin1D ON KDTermine (nr, gruppe, Termin1D);

CREATE INDEX Zy.ix_KDTermine_USRIDX_Termin1D ON KDTermine (USRIDX, Termin1D);

CREATE TABLE Zy.INTermine (
  TerminID INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  nr INTEGER,
  gruppe INTEGER,
  USRIDX INTEGER,
  Termin1D DATE,
  Termin1Z TEXT,
  Termin1Info TEXT,
  Termin1OK INTEGER NOT NULL DEFAULT 0,
  Dokument TEXT,
  UNIQUE (TerminID, SN)
);

CREATE INDEX Zy.ix_INTermine_nr_gruppe_Termin1D ON INTermine (nr, gruppe, Termin1D);

CREATE INDEX Zy.ix_INTermine_USRIDX_Termin1D ON INTermine (USRIDX, Termin1D);

CREATE TABLE Zy.tblSammelAufL (
  SAufKey INTEGER NOT NULL,
  SNL INTEGER NOT NULL,
  SN INTEGER,
  ID INTEGER NOT NULL,
  FilA INTEGER NOT NULL,
  PRIMARY KEY (SAufKey, SNL, ID, FilA)
);

CREATE INDEX Zy.ix_tblSammelAufL_ID_FilA ON tblSammelAufL (ID, FilA);

CREATE TABLE Zy.tblVBDat (
  VBDatKey INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  ID INTEGER,
  FilA INTEGER,
  renr INTEGER,
  renrex TEXT,
  FilRechnung INTEGER,
  Betrag REAL,
  UNIQUE (VBDatKey, SN)
);

CREATE INDEX Zy.ix_tblVBDat_ID_FilA ON tblVBDat (ID, FilA);

CREATE TABLE Zy.tblZySchema (
  Komponente TEXT NOT NULL,
  Version INTEGER NOT NULL,
  PRIMARY KEY (Komponente)
);

CREATE TABLE Zy.tblKassenart (
  KassenArt INTEGER NOT NULL,
  KassenArtBezeichnung TEXT,
  PRIMARY KEY (KassenArt)
);

CREATE TABLE Zy.tblBLaender (
  SBSNr INTEGER NOT NULL,
  BLandTx TEXT,
  PRIMARY KEY (SBSNr)
);

CREATE INDEX Zy.ix_tblBLaender_BLandTx ON tblBLaender (BLandTx);

CREATE TABLE Zy.tblChkFelder (
  fldChkNr INTEGER NOT NULL,
  fldChkTyp INTEGER NOT NULL,
  fldChkText TEXT,
  PRIMARY KEY (fldChkNr, fldChkTyp)
);

CREATE TABLE Zy.tblUnfAnz (
  UAKey INTEGER PRIMARY KEY AUTOINCREMENT,
  SN INTEGER,
  UnfAnzIDX TEXT GENERATED ALWAYS AS (CAST(UAKey AS TEXT) || '-' || CAST(SN AS TEXT)) STORED,
  persnr INTEGER,
  Fil INTEGER,
  UADatum DATE,
  WhoChngUSRIDX INTEGER,
  U40 INTEGER,
  U24A INTEGER,
  U27A INTEGER,
  U27B INTEGER,
  U27C INTEGER,
  U27D INTEGER,
  U27E INTEGER,
  U31 TEXT,
  U38 TEXT,
  U39A INTEGER,
  U21 TEXT,
  U22 TEXT,
  U36 TEXT,
  U37A INTEGER,
  U23 TEXT,
  U29A INTEGER,
  U29B INTEGER,
  U30A INTEGER,
  U30B INTEGER,
  U14 TEXT,
  U28C INTEGER,
  U28D INTEGER,
  U28E INTEGER,
  U28A INTEGER,
  U28B INTEGER,
  U20B INTEGER,
  U20C INTEGER,
  U20D INTEGER,
  U20A INTEGER,
  UNIQUE (UAKey, SN)
);

CREATE UNIQUE INDEX Zy.ux_tblUnfAnz_UnfAnzIDX ON tblUnfAnz (UnfAnzIDX);

CREATE INDEX Zy.ix_tblUnfAnz_persnr_Fil_UADatum ON tblUnfAnz (persnr, Fil, UADatum);

CREATE INDEX Zy.ix_tblUnfAnz_U27C ON tblUnfAnz (U27C);

CREATE TABLE Zy.tblGKatalog (
  GNr INTEGER NOT NULL,
  GText TEXT,
  GKosten NUMERIC,
  PRIMARY KEY (GNr)
);

CREATE TABLE Zy.tblArbBesch (
  persnr INTEGER NOT NULL,
  Fil INTEGER NOT NULL,
  persnr2 INTEGER,
  F7 DATE,
  F8 DATE,
  F9 TEXT,
  F10 DATE,
  F11 DATE,
  F12 TEXT,
  F13 TEXT,
  F324 INTEGER,
  F66 DATE,
  F68 INTEGER,
  F69 INTEGER,
  F70 INTEGER,
  F710 INTEGER,
  F720 INTEGER,
  F722 INTEGER,
  F77 INTEGER,
  F79 TEXT,
  F724 INTEGER,
  F726 DATE,
  F800 INTEGER,
  F801 DATE,
  F802 DATE,
  F803 INTEGER,
  F804 INTEGER,
  F714 INTEGER,
  F83 INTEGER,
  F84 TEXT,
  F841 TEXT,
  F85 TEXT,
  F85_von DATE,
  F85_bis DATE,
  F86 NUMERIC,
  F87 TEXT,
  F88 TEXT,
  F88_von DATE,
  F88_bis DATE,
  F89 NUMERIC,
  F90 TEXT,
  F91 TEXT,
  F91_von DATE,
  F91_bis DATE,
  F92 NUMERIC,
  F93 TEXT,
  F94 TEXT,
  F94_von DATE,
  F94_bis DATE,
  F95 NUMERIC,
  F96 TEXT,
  F97 TEXT,
  F97_von DATE,
  F97_bis DATE,
  F98 NUMERIC,
  F99 TEXT,
  F100 TEXT,
  F100_von DATE,
  F100_bis DATE,
  F101 NUMERIC,
  F102 TEXT,
  F103 TEXT,
  F103_von DATE,
  F103_bis DATE,
  F104 NUMERIC,
  F105 TEXT,
  F106 TEXT,
  F106_von DATE,
  F106_bis DATE,
  F107 NUMERIC,
  F108 TEXT,
  F109 TEXT,
  F109_von DATE,
  F109_bis DATE,
  F110 NUMERIC,
  F111 TEXT,
  F112 TEXT,
  F112_von DATE,
  F112_bis DATE,
  F113 NUMERIC,
  F114 TEXT,
  F115 TEXT,
  F115_von DATE,
  F115_bis DATE,
  F116 NUMERIC,
  F117 TEXT,
  F118 TEXT,
  F118_von DATE,
  F118_bis DATE,
  F119 NUMERIC,
  F120 TEXT,
  F121 TEXT,
  F121_von DATE,
  F121_bis DATE,
  F122 NUMERIC,
  F123 TEXT,
  F124 TEXT,
  F124_von DATE,
  F124_bis DATE,
  F125 NUMERIC,
  F126 TEXT,
  F127 TEXT,
  F127_von DATE,
  F127_bis DATE,
  F128 NUMERIC,
  F129 TEXT,
  F130 TEXT,
  F130_von DATE,
  F130_bis DATE,
  F131 NUMERIC,
  F132 TEXT,
  F133 TEXT,
  F133_von DATE,
  F133_bis DATE,
  F134 NUMERIC,
  F135 TEXT,
  F136 TEXT,
  F136_von DATE,
  F136_bis DATE,
  F137 NUMERIC,
  F138 TEXT,
  F139 TEXT,
  F139_von DATE,
  F139_bis DATE,
  F140 NUMERIC,
  F141 TEXT,
  F142 TEXT,
  F142_von DATE,
  F142_bis DATE,
  F143 NUMERIC,
  F144 TEXT,
  F145 TEXT,
  F145_von DATE,
  F145_bis DATE,
  F146 NUMERIC,
  F147 TEXT,
  F148 TEXT,
  F148_von DATE,
  F148_bis DATE,
  F149 NUMERIC,
  F150 TEXT,
  F151 TEXT,
  F151_von DATE,
  F151_bis DATE,
  F152 NUMERIC,
  F153 TEXT,
  F154 TEXT,
  F154_von DATE,
  F154_bis DATE,
  F155 NUMERIC,
  F156 TEXT,
  F157 TEXT,
  F157_von DATE,
  F157_bis DATE,
  F158 NUMERIC,
  F159 TEXT,
  F160 TEXT,
  F160_von DATE,
  F160_bis DATE,
  F161 NUMERIC,
  F162 TEXT,
  F163 TEXT,
  F163_von DATE,
  F163_bis DATE,
  F164 NUMERIC,
  F165 TEXT,
  F166 TEXT,
  F166_von DATE,
  F166_bis DATE,
  F167 NUMERIC,
  F168 TEXT,
  F169 NUMERIC,
  F170 NUMERIC,
  F171 INTEGER,
  F1780 NUMERIC,
  F1781 NUMERIC,
  F1782 NUMERIC,
  F1783 TEXT,
  F1784 TEXT,
  F1785 TEXT,
  F202 INTEGER,
  F204 INTEGER,
  F205 TEXT,
  F206 INTEGER,
  F208 DATE,
  F209 INTEGER,
  F211 DATE,
  F212 INTEGER,
  F214 TEXT,
  F215 NUMERIC,
  F217 TEXT,
  F2175 INTEGER,
  F2171 INTEGER,
  F222 TEXT,
  F223 TEXT,
  F224 TEXT,
  F225 TEXT,
  F226 INTEGER,
  F227 INTEGER,
  F228 INTEGER,
  F229 INTEGER,
  F230 INTEGER,
  F231 INTEGER,
  F235 INTEGER,
  F237 TEXT,
  F238 INTEGER,
  F240 TEXT,
  F241 INTEGER,
  F243 INTEGER,
  F245 TEXT,
  F247 TEXT,
  F248 TEXT,
  F249 TEXT,
  PRIMARY KEY (persnr, Fil)
);

CREATE TABLE Zy.tblPZData (
  PZDataID INTEGER PRIMARY KEY AUTOINCREMENT,
  VDate DATE,
  persnr INTEGER,
  Fil INTEGER,
  name TEXT,
  vorname TEXT,
  staat INTEGER,
  Feld TEXT,
  WertAlt TEXT,
  WertNeu TEXT,
  WhoChngUSRIDX INTEGER
);

CREATE INDEX Zy.ix_tblPZData_VDate_Fil ON tblPZData (VDate, Fil);

CREATE VIEW Zy.qryPerStammFix1 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, PLohn, PGehalt, GGehaltFakt, PGehaltFakt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, url_genommen, url_vorjahr, MAleist23, rv_nr, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, Pfaend, sachen, TransponderNr, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, gemeinde, famstand, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblPers;

CREATE TRIGGER Zy.qryPerStammFix1_update INSTEAD OF UPDATE ON qryPerStammFix1
BEGIN
  UPDATE tblPers SET persnr = NEW.persnr, Fil = NEW.Fil, name = NEW.name, vorname = NEW.vorname, gebname = NEW.gebname, NameVorsatz = NEW.NameVorsatz, gebort = NEW.gebort, persnr_Ref = NEW.persnr_Ref, geb = NEW.geb, geschl = NEW.geschl, status = NEW.status, ttg = NEW.ttg, tber = NEW.tber, staat = NEW.staat, staat_st = NEW.staat_st, staat1 = NEW.staat1, kst = NEW.kst, PLohn = NEW.PLohn, PGehalt = NEW.PGehalt, GGehaltFakt = NEW.GGehaltFakt, PGehaltFakt = NEW.PGehaltFakt, ein = NEW.ein, probe = NEW.probe, aus = NEW.aus, Befristet = NEW.Befristet, BefGrund = NEW.BefGrund, BefristetBis = NEW.BefristetBis, BefristetBis2 = NEW.BefristetBis2, BefristetBis3 = NEW.BefristetBis3, BefristetBis4 = NEW.BefristetBis4, BefristetBis5 = NEW.BefristetBis5, vorher_als = NEW.vorher_als, zweitb = NEW.zweitb, KndGrund = NEW.KndGrund, GekAm = NEW.GekAm, adrbei = NEW.adrbei, adresse = NEW.adresse, Land1 = NEW.Land1, plz = NEW.plz, ort = NEW.ort, tel = NEW.tel, fax = NEW.fax, tel_2 = NEW.tel_2, email = NEW.email, adrbei2 = NEW.adrbei2, adresse2 = NEW.adresse2, Land2 = NEW.Land2, plz2 = NEW.plz2, ort2 = NEW.ort2, tel2 = NEW.tel2, fax2 = NEW.fax2, tel_22 = NEW.tel_22, email2 = NEW.email2, beruf1 = NEW.beruf1, beruf2 = NEW.beruf2, beruf3 = NEW.beruf3, berufExtKey = NEW.berufExtKey, kfz = NEW.kfz, OrgEinh = NEW.OrgEinh, BesMerkm = NEW.BesMerkm, BenQual = NEW.BenQual, beruf1_st = NEW.beruf1_st, fschein = NEW.fschein, url_genommen = NEW.url_genommen, url_vorjahr = NEW.url_vorjahr, MAleist23 = NEW.MAleist23, rv_nr = NEW.rv_nr, AbschlD1 = NEW.AbschlD1, AbschlD2 = NEW.AbschlD2, AbschlD3 = NEW.AbschlD3, AbschlD4 = NEW.AbschlD4, AbschlZ1 = NEW.AbschlZ1, AbschlZ2 = NEW.AbschlZ2, AbschlZ3 = NEW.AbschlZ3, AbschlZ4 = NEW.AbschlZ4, VStrafe = NEW.VStrafe, Pfaend = NEW.Pfaend, sachen = NEW.sachen, TransponderNr = NEW.TransponderNr, MAleist20 = NEW.MAleist20, SaAufteilung = NEW.SaAufteilung, MAleist19 = NEW.MAleist19, MAleist01 = NEW.MAleist01, MAleist31 = NEW.MAleist31, MAleist04 = NEW.MAleist04, MAleist06 = NEW.MAleist06, MAleist02 = NEW.MAleist02, MAleist05 = NEW.MAleist05, MAleist03 = NEW.MAleist03, auslose_ab = NEW.auslose_ab, km_ab = NEW.km_ab, vwl_ab = NEW.vwl_ab, vwl_ab2 = NEW.vwl_ab2, vwl_AG = NEW.vwl_AG, vwl_AG2 = NEW.vwl_AG2, SteuerID = NEW.SteuerID, eTIN = NEW.eTIN, fa_nr = NEW.fa_nr, gem_nr = NEW.gem_nr, fa = NEW.fa, LStKarte = NEW.LStKarte, gemeinde = NEW.gemeinde, famstand = NEW.famstand, Gleitzone = NEW.Gleitzone, auferl = NEW.auferl, arbeitserl = NEW.arbeitserl, pass = NEW.pass, Dokument1 = NEW.Dokument1, Dokument2 = NEW.Dokument2, Dokument3 = NEW.Dokument3, Dokument4 = NEW.Dokument4, Dokument5 = NEW.Dokument5, GKarte = NEW.GKarte, BehBefr = NEW.BehBefr, BehGrad = NEW.BehGrad, Export = NEW.Export, GedrucktAV = NEW.GedrucktAV, Bild = NEW.Bild, WhoChngUSRIDX = NEW.WhoChngUSRIDX, flgE01 = NEW.flgE01, flgE02 = NEW.flgE02, flgE03 = NEW.flgE03, flgE04 = NEW.flgE04, flgE05 = NEW.flgE05, flgE06 = NEW.flgE06, flgE07 = NEW.flgE07, flgE08 = NEW.flgE08, flgE09 = NEW.flgE09, flgE10 = NEW.flgE10, flgE11 = NEW.flgE11, flgE12 = NEW.flgE12, flgE13 = NEW.flgE13, flgE14 = NEW.flgE14, flgE15 = NEW.flgE15, flgE16 = NEW.flgE16, flgE17 = NEW.flgE17, flgE18 = NEW.flgE18, flgE19 = NEW.flgE19, flgE20 = NEW.flgE20, flgA01 = NEW.flgA01, flgA02 = NEW.flgA02, flgA03 = NEW.flgA03, flgA04 = NEW.flgA04, flgA05 = NEW.flgA05, flgA06 = NEW.flgA06, flgA07 = NEW.flgA07, flgA08 = NEW.flgA08, flgA09 = NEW.flgA09, flgA10 = NEW.flgA10, flgA11 = NEW.flgA11, flgA12 = NEW.flgA12, flgA13 = NEW.flgA13, flgA14 = NEW.flgA14, flgA15 = NEW.flgA15, flgA16 = NEW.flgA16, flgA17 = NEW.flgA17, flgA18 = NEW.flgA18, flgA19 = NEW.flgA19, flgA20 = NEW.flgA20
  WHERE persnr = OLD.persnr AND Fil = OLD.Fil;
END;

CREATE VIEW Zy.qryPerStammFix2 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblPers;

CREATE VIEW Zy.qryPerStammVar1 AS SELECT PHistID, SN, GDatum, persnr, Fil, TarBindung, TarID, TarSN, BeschAnt, wostd, std, stdlohn, gehalt, urlanspr, AZKtoLimit, AZKtoJN, blz, bank, PGS, B1, B2, kz, sv, Elternsch, kk, stklasse, kinder, konfess, konfesse, AZKtoTgl, ausz, kto, inhaber, IBAN, SWIFT, fb_monat, fb_jahr, TarZulage, TarZulageUP FROM tblPHist;

CREATE VIEW Zy.qryPerStammVar2 AS SELECT CAST(NULL AS INTEGER) AS PHistID, CAST(NULL AS INTEGER) AS SN, CAST(NULL AS DATE) AS GDatum, persnr, Fil, TarBindung, TarID, TarSN, BeschAnt, wostd, std, stdlohn, gehalt, urlanspr, AZKtoLimit, AZKtoJN, blz, bank, PGS, B1, B2, kz, sv, Elternsch, kk, stklasse, kinder, konfess, konfesse, AZKtoTgl, ausz, kto, inhaber, IBAN, SWIFT, fb_monat, fb_jahr, TarZulage, TarZulageUP FROM tblPers;

CREATE VIEW Zy.qryPerStammSel AS SELECT PHistID, SN, GDatum, 'ab ' || CASE WHEN GiltAbMonat < 10 THEN '0' ELSE '' END || CAST(GiltAbMonat AS TEXT) || '/' || CAST(GiltAbJahr AS TEXT) AS Zeitraum, persnr, Fil FROM tblPHist;

CREATE VIEW Zy.qryBewStammFix1 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblBew;

CREATE VIEW Zy.qryBewStammFix2 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblBew;

CREATE VIEW Zy.qryKliStammFix1 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblKlienten;

CREATE VIEW Zy.qryKliStammFix2 AS SELECT persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV, Bild, WhoChngUSRIDX, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, flgA16, flgA17, flgA18, flgA19, flgA20 FROM tblKlienten;

CREATE VIEW Zy.qryPersID AS SELECT persnr, Fil, TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT) AS persid FROM tblPers;

CREATE VIEW Zy.qryBewID AS SELECT persnr, Fil, TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT) AS persid FROM tblBew;

CREATE VIEW Zy.qryKliID AS SELECT persnr, Fil, TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || CAST(Fil AS TEXT) || CAST(persnr AS TEXT) AS persid FROM tblKlienten;

CREATE VIEW Zy.qryPerOverview AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, p.Fil, p.ein, p.aus FROM tblPers p;

CREATE VIEW Zy.qryBewOverview AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, p.Fil, p.ein, p.aus FROM tblBew p;

CREATE VIEW Zy.qryKliOverview AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, p.Fil, p.ein, p.aus FROM tblKlienten p;

CREATE VIEW Zy.qryPerDelegiert AS SELECT p.persnr, p.Fil, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, p.ein, p.aus, d.FilA AS DelegiertAnKSt, d.DelegiertVonAb, d.DelegiertVonBis FROM (SELECT persnr, Fil, FilA, MIN("start") AS DelegiertVonAb, CASE WHEN COUNT(ende) < COUNT(*) THEN NULL ELSE MAX(ende) END AS DelegiertVonBis FROM Auftrage WHERE persnr IS NOT NULL AND FilA <> Fil GROUP BY persnr, Fil, FilA) d JOIN tblPers p ON p.persnr = d.persnr AND p.Fil = d.Fil;

CREATE VIEW Zy.qryLKZuPers AS SELECT LZuID, SN, Zuschuss, LZuDatum AS Datum, Bemerkung, persnr, Fil FROM tblLZuschuss;

CREATE TRIGGER Zy.qryLKZuPers_update INSTEAD OF UPDATE ON qryLKZuPers
BEGIN
  UPDATE tblLZuschuss SET LZuID = NEW.LZuID, SN = NEW.SN, Zuschuss = NEW.Zuschuss, LZuDatum = NEW.Datum, Bemerkung = NEW.Bemerkung, persnr = NEW.persnr, Fil = NEW.Fil
  WHERE LZuID = OLD.LZuID AND SN = OLD.SN;
END;

CREATE TRIGGER Zy.qryLKZuPers_delete INSTEAD OF DELETE ON qryLKZuPers
BEGIN
  DELETE FROM tblLZuschuss WHERE LZuID = OLD.LZuID AND SN = OLD.SN;
END;

CREATE VIEW Zy.qryAufPers AS SELECT a.persnr, a.Fil, d.bez AS Kunde, a."start" AS von, a.ende AS bis, 'A' || CAST(a.ID AS TEXT) AS ANr, 'F' || CAST(a.FilA AS TEXT) AS Filiale, a.leist01 AS Satz, a.arbort AS Einsatzort, a."start" FROM Auftrage a LEFT JOIN tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe WHERE a.persnr IS NOT NULL UNION ALL SELECT i.persnr, i.Fil, k.Beschreibung, i."start", i.ende, 'I' || CAST(i.ID AS TEXT), 'F' || CAST(i.FilA AS TEXT), NULL, i.arbort, i."start" FROM tblIntUeberl i LEFT JOIN Kostenstellen k ON k.KSt = i.KSt WHERE i.persnr IS NOT NULL;

CREATE VIEW Zy.qryPerSuche AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.Fil, p.name, p.vorname, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, p.staat, st.staat_tx, p.tel, p.beruf1, p.beruf2, p.beruf3, TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe, p.geschl, p.plz, p.ort, p.ein, p.aus, p.KndGrund, p.geb, p.fschein, p.kfz, p.kst AS KSt, p.Befristet, g.GUnt AS GUnt, COALESCE(s.stdlohn, p.stdlohn) AS stdlohn, p.status AS Status, p.persnr_Ref, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.BehGrad, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.gehalt, p.gehalt) AS gehalt, p.ttg, p.tber, p.PGehaltFakt, p.GGehaltFakt, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.GLohn, t.GLohn) AS GLohn, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, COALESCE(s.wostd, p.wostd) AS wostd, p.rv_nr, p.email AS Email, p.email2 AS Email2, d.Stichtag FROM tblPStandTag d CROSS JOIN tblPers p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 0) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN Staaten st ON st.staat = p.staat LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) LEFT JOIN tblGUnt g ON (g.persnr = p.persnr) AND (g.Fil = p.Fil);

CREATE VIEW Zy.qryBewSuche AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.Fil, p.name, p.vorname, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, p.staat, st.staat_tx, p.tel, p.beruf1, p.beruf2, p.beruf3, TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe, p.geschl, p.plz, p.ort, p.ein, p.aus, p.KndGrund, p.geb, p.fschein, p.kfz, p.kst AS KSt, p.Befristet, CAST(NULL AS TEXT) AS GUnt, COALESCE(s.stdlohn, p.stdlohn) AS stdlohn, p.status AS Status, p.persnr_Ref, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.BehGrad, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.gehalt, p.gehalt) AS gehalt, p.ttg, p.tber, p.PGehaltFakt, p.GGehaltFakt, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.GLohn, t.GLohn) AS GLohn, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, COALESCE(s.wostd, p.wostd) AS wostd, p.rv_nr, p.email AS Email, p.email2 AS Email2, d.Stichtag FROM tblPStandTag d CROSS JOIN tblBew p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 1) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN Staaten st ON st.staat = p.staat LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN);

CREATE VIEW Zy.qryKliSuche AS SELECT p.persnr, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.Fil, p.name, p.vorname, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, p.staat, st.staat_tx, p.tel, p.beruf1, p.beruf2, p.beruf3, TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe, p.geschl, p.plz, p.ort, p.ein, p.aus, p.KndGrund, p.geb, p.fschein, p.kfz, p.kst AS KSt, p.Befristet, CAST(NULL AS TEXT) AS GUnt, COALESCE(s.stdlohn, p.stdlohn) AS stdlohn, p.status AS Status, p.persnr_Ref, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.BehGrad, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.gehalt, p.gehalt) AS gehalt, p.ttg, p.tber, p.PGehaltFakt, p.GGehaltFakt, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.GLohn, t.GLohn) AS GLohn, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, COALESCE(s.wostd, p.wostd) AS wostd, p.rv_nr, p.email AS Email, p.email2 AS Email2, d.Stichtag FROM tblPStandTag d CROSS JOIN tblKlienten p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 2) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN Staaten st ON st.staat = p.staat LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN);

CREATE VIEW Zy.qryQualProfilP AS SELECT r.persnr, r.Fil, t.QOberbegriff, t.QReihenfolge, k.QualKOrder, k.QualKText, q.QualText, n.QualNText, n.QualNValue FROM tblQualRefP r JOIN tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ JOIN tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK LEFT JOIN tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN LEFT JOIN tblQualKatTypen t ON t.QualKOrder = k.QualKOrder;

CREATE VIEW Zy.qryQualProfilB AS SELECT r.persnr, r.Fil, t.QOberbegriff, t.QReihenfolge, k.QualKOrder, k.QualKText, q.QualText, n.QualNText, n.QualNValue FROM tblQualRefB r JOIN tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ JOIN tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK LEFT JOIN tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN LEFT JOIN tblQualKatTypen t ON t.QualKOrder = k.QualKOrder;

CREATE VIEW Zy.qryQualProfilK AS SELECT r.persnr, r.Fil, t.QOberbegriff, t.QReihenfolge, k.QualKOrder, k.QualKText, q.QualText, n.QualNText, n.QualNValue FROM tblQualRefK r JOIN tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ JOIN tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK LEFT JOIN tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN LEFT JOIN tblQualKatTypen t ON t.QualKOrder = k.QualKOrder;

CREATE VIEW Zy.qryPersonal AS SELECT * FROM tblPers;

CREATE VIEW Zy.qryBewerber AS SELECT * FROM tblBew;

CREATE VIEW Zy.qryKlienten AS SELECT * FROM tblKlienten;

CREATE VIEW Zy.AufMitKd AS SELECT a.ID, a.FilA, a.persnr, a.Fil, a."start", a.ende, a.nr, a.gruppe, a.SchichtBeginn FROM Auftrage a JOIN tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil JOIN tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe;

CREATE VIEW Zy.qryBestellung AS SELECT b.ID, b.FilA, b.persnr, b.Fil, b."start", b.ende, b.SchichtBeginn, d.bez || ' (' || d.abteilung || ')' AS Firma, b.nr, p.name || ', ' || p.vorname AS name_komplett, d.bez FROM tblAufG b LEFT JOIN tblDebit d ON d.nr = b.nr AND d.gruppe = b.gruppe LEFT JOIN tblPers p ON p.persnr = b.persnr AND p.Fil = b.Fil;

CREATE VIEW Zy.qryIntUeberl AS SELECT i.ID, i.FilA, i.persnr, i.Fil, i."start", i.ende, i.SchichtBeginn, k.Beschreibung, i.KSt, p.name || ', ' || p.vorname AS name_komplett FROM tblIntUeberl i LEFT JOIN Kostenstellen k ON k.KSt = i.KSt LEFT JOIN tblPers p ON p.persnr = i.persnr AND p.Fil = i.Fil;

CREATE VIEW Zy.qryPersonal2 AS SELECT p.*, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, st.staat_tx, TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe FROM tblPers p LEFT JOIN Staaten st ON st.staat = p.staat;

CREATE VIEW Zy.qryBewerber2 AS SELECT p.*, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, st.staat_tx, TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe FROM tblBew p LEFT JOIN Staaten st ON st.staat = p.staat;

CREATE VIEW Zy.qryAusgabeliste AS SELECT a.ALNr, a.SN, a.persnr, a.Fil, p.name, p.vorname, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, a.Sache, a.Wert, a.Ausgabe, a.Rckgabe, a.GebuchtE, a.GebuchtR FROM tblAusgL a INNER JOIN tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil);

CREATE VIEW Zy.qryExport1 AS SELECT persnr, Fil, 'M' AS PType, name, vorname, geb, geschl, adresse, plz, ort, tel, email, beruf1, ein, aus, sachen FROM tblPers WHERE Export = 1 UNION ALL SELECT persnr, Fil, 'B' AS PType, name, vorname, geb, geschl, adresse, plz, ort, tel, email, beruf1, ein, aus, sachen FROM tblBew WHERE Export = 1 UNION ALL SELECT persnr, Fil, 'K' AS PType, name, vorname, geb, geschl, adresse, plz, ort, tel, email, beruf1, ein, aus, sachen FROM tblKlienten WHERE Export = 1;

CREATE VIEW Zy.qryExport2 AS SELECT persnr, Fil, beruf2 AS BeBez FROM tblPers WHERE TRIM(COALESCE(beruf2, '')) <> '' UNION ALL SELECT persnr, Fil, beruf3 AS BeBez FROM tblPers WHERE TRIM(COALESCE(beruf3, '')) <> '';

CREATE VIEW Zy.qryExport3 AS SELECT persnr, Fil, beruf2 AS BeBez FROM tblBew WHERE TRIM(COALESCE(beruf2, '')) <> '' UNION ALL SELECT persnr, Fil, beruf3 AS BeBez FROM tblBew WHERE TRIM(COALESCE(beruf3, '')) <> '';

CREATE VIEW Zy.qryExport4 AS SELECT persnr, Fil, beruf2 AS BeBez FROM tblKlienten WHERE TRIM(COALESCE(beruf2, '')) <> '' UNION ALL SELECT persnr, Fil, beruf3 AS BeBez FROM tblKlienten WHERE TRIM(COALESCE(beruf3, '')) <> '';

CREATE VIEW Zy.BestMitKd AS SELECT b.ID, b.FilA, b.persnr, b.Fil, b."start", b.ende, b.nr, b.gruppe FROM tblAufG b;

CREATE VIEW Zy.IUeMitKS AS SELECT i.ID, i.FilA, i.persnr, i.Fil, i."start", i.ende, i.KSt FROM tblIntUeberl i JOIN tblPers p ON p.persnr = i.persnr AND p.Fil = i.Fil;

CREATE VIEW Zy.qryAuftrage AS SELECT a.ID, a.FilA, a.persnr, a.Fil, a."start", a.ende, a.nr, a.gruppe, p.name || ', ' || p.vorname AS name_komplett, d.bez FROM Auftrage a LEFT JOIN tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe LEFT JOIN tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil;

CREATE VIEW Zy.qryAufPers2 AS SELECT a.persnr, a.Fil, a."start", a.ende, 'A' || CAST(a.ID AS TEXT) AS ANr, a.nr, a.gruppe, 'F' || CAST(a.FilA AS TEXT) AS Filiale, d.bez AS Kunde, a.ID, a.FilA FROM Auftrage a LEFT JOIN tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe WHERE a.persnr IS NOT NULL;

CREATE VIEW Zy.qryReDReNr AS SELECT DISTINCT r.ID, r.FilA, r.renr, r.renrex, r.FilRechnung FROM tblReDat r WHERE r.renr IS NOT NULL AND r.renr <> 0;

CREATE VIEW Zy.qryVBDVBNr AS SELECT DISTINCT b.ID, b.FilA, b.renr, b.renrex, b.FilRechnung FROM tblVBDat b WHERE b.renr IS NOT NULL AND b.renr <> 0;

CREATE VIEW Zy.qryAufKunden AS SELECT a.ID, a.FilA, a."start", a.ende, d.bez, a.nr, a.gruppe, a.persnr, a.Fil FROM Auftrage a JOIN tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe;

CREATE VIEW Zy.qryAufKostenst AS SELECT i.ID, i.FilA, i."start", i.ende, k.Beschreibung, i.KSt, i.persnr, i.Fil FROM tblIntUeberl i JOIN Kostenstellen k ON k.KSt = i.KSt;

CREATE VIEW Zy.qryPersEListe AS SELECT persnr, Fil, name, vorname, geb, ein, aus, flgE01, flgE02, flgE03, flgE04, flgE05, flgE06, flgE07, flgE08, flgE09, flgE10, flgE11, flgE12, flgE13, flgE14, flgE15, flgE16, flgE17, flgE18, flgE19, flgE20, CASE WHEN COALESCE(flgE01, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE02, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE03, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE04, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE05, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE06, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE07, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE08, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE09, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE10, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE11, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE12, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE13, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE14, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE15, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE16, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE17, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE18, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE19, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgE20, 0) <> 0 THEN 1 ELSE 0 END AS flgE FROM tblPers;

CREATE VIEW Zy.qryPersAListe AS SELECT persnr, Fil, name, vorname, geb, ein, aus, flgA01, flgA02, flgA03, flgA04, flgA05, flgA06, flgA07, flgA08, flgA09, flgA10, flgA11, flgA12, flgA13, flgA14, flgA15, CASE WHEN COALESCE(flgA01, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA02, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA03, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA04, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA05, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA06, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA07, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA08, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA09, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA10, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA11, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA12, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA13, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA14, 0) <> 0 THEN 1 ELSE 0 END + CASE WHEN COALESCE(flgA15, 0) <> 0 THEN 1 ELSE 0 END AS flgA FROM tblPers;

CREATE VIEW Zy.qryPersonal3 AS SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.PDLohn, s.stdlohn, p.stdlohn) AS stdlohn, COALESCE(s.PDGehalt, s.gehalt, p.gehalt) AS gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, p.std, COALESCE(s.wostd, p.wostd) AS wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kz, p.kz) AS kz, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.B1, p.B1) AS B1, COALESCE(s.B2, p.B2) AS B2, COALESCE(s.PGS, p.PGS) AS PGS, COALESCE(s.Elternsch, p.Elternsch) AS Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.GLohn, t.GLohn) AS GLohn, t.TarGiltVon, t.TarGiltBis, d.Stichtag FROM tblPStandTag d CROSS JOIN tblPers p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 0) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) UNION ALL SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, p.PLohn, p.stdlohn, p.gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, p.TarZulage, p.TarZulageUP, p.std, p.wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, p.sv, p.kz, p.kk, p.B1, p.B2, p.PGS, p.Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, p.stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, t.TarName, t.GLohn, t.TarGiltVon, t.TarGiltBis, CAST(NULL AS DATE) AS Stichtag FROM tblPers p LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN);

CREATE VIEW Zy.qryBewerber3 AS SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.PDLohn, s.stdlohn, p.stdlohn) AS stdlohn, COALESCE(s.PDGehalt, s.gehalt, p.gehalt) AS gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, p.std, COALESCE(s.wostd, p.wostd) AS wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kz, p.kz) AS kz, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.B1, p.B1) AS B1, COALESCE(s.B2, p.B2) AS B2, COALESCE(s.PGS, p.PGS) AS PGS, COALESCE(s.Elternsch, p.Elternsch) AS Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.GLohn, t.GLohn) AS GLohn, t.TarGiltVon, t.TarGiltBis, d.Stichtag FROM tblPStandTag d CROSS JOIN tblBew p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 1) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) UNION ALL SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, p.PLohn, p.stdlohn, p.gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, p.TarZulage, p.TarZulageUP, p.std, p.wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, p.sv, p.kz, p.kk, p.B1, p.B2, p.PGS, p.Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, p.stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, t.TarName, t.GLohn, t.TarGiltVon, t.TarGiltBis, CAST(NULL AS DATE) AS Stichtag FROM tblBew p LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN);

CREATE VIEW Zy.qryKlienten3 AS SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.PDLohn, s.stdlohn, p.stdlohn) AS stdlohn, COALESCE(s.PDGehalt, s.gehalt, p.gehalt) AS gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, p.std, COALESCE(s.wostd, p.wostd) AS wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kz, p.kz) AS kz, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.B1, p.B1) AS B1, COALESCE(s.B2, p.B2) AS B2, COALESCE(s.PGS, p.PGS) AS PGS, COALESCE(s.Elternsch, p.Elternsch) AS Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, COALESCE(s.stklasse, p.stklasse) AS stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.GLohn, t.GLohn) AS GLohn, t.TarGiltVon, t.TarGiltBis, d.Stichtag FROM tblPStandTag d CROSS JOIN tblKlienten p LEFT JOIN tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = 2) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) UNION ALL SELECT p.persnr, p.Fil, p.name, p.vorname, p.gebname, p.NameVorsatz, p.gebort, p.persnr_Ref, p.geb, p.geschl, p.status, p.ttg, p.tber, p.staat, p.staat_st, p.staat1, p.kst, p.TarBindung, p.TarID, p.TarSN, p.PLohn, p.stdlohn, p.gehalt, p.PGehalt, p.GGehaltFakt, p.PGehaltFakt, p.TarZulage, p.TarZulageUP, p.std, p.wostd, p.BeschAnt, p.ein, p.probe, p.aus, p.Befristet, p.BefGrund, p.BefristetBis, p.BefristetBis2, p.BefristetBis3, p.BefristetBis4, p.BefristetBis5, p.vorher_als, p.zweitb, p.KndGrund, p.GekAm, p.adrbei, p.adresse, p.Land1, p.plz, p.ort, p.tel, p.fax, p.tel_2, p.email, p.adrbei2, p.adresse2, p.Land2, p.plz2, p.ort2, p.tel2, p.fax2, p.tel_22, p.email2, p.beruf1, p.beruf2, p.beruf3, p.berufExtKey, p.kfz, p.OrgEinh, p.BesMerkm, p.BenQual, p.beruf1_st, p.fschein, p.urlanspr, p.url_genommen, p.url_vorjahr, p.MAleist23, p.rv_nr, p.sv, p.kz, p.kk, p.B1, p.B2, p.PGS, p.Elternsch, p.IBAN, p.SWIFT, p.kto, p.inhaber, p.AbschlD1, p.AbschlD2, p.AbschlD3, p.AbschlD4, p.AbschlZ1, p.AbschlZ2, p.AbschlZ3, p.AbschlZ4, p.VStrafe, p.blz, p.bank, p.ausz, p.Pfaend, p.sachen, p.TransponderNr, p.AZKtoJN, p.AZKtoLimit, p.AZKtoTgl, p.MAleist20, p.SaAufteilung, p.MAleist19, p.MAleist01, p.MAleist31, p.MAleist04, p.MAleist06, p.MAleist02, p.MAleist05, p.MAleist03, p.auslose_ab, p.km_ab, p.vwl_ab, p.vwl_ab2, p.vwl_AG, p.vwl_AG2, p.SteuerID, p.eTIN, p.fa_nr, p.gem_nr, p.fa, p.LStKarte, p.konfess, p.konfesse, p.gemeinde, p.famstand, p.stklasse, p.kinder, p.fb_monat, p.fb_jahr, p.Gleitzone, p.auferl, p.arbeitserl, p.pass, p.Dokument1, p.Dokument2, p.Dokument3, p.Dokument4, p.Dokument5, p.GKarte, p.BehBefr, p.BehGrad, p.Export, p.GedrucktAV, p.Bild, p.WhoChngUSRIDX, p.flgE01, p.flgE02, p.flgE03, p.flgE04, p.flgE05, p.flgE06, p.flgE07, p.flgE08, p.flgE09, p.flgE10, p.flgE11, p.flgE12, p.flgE13, p.flgE14, p.flgE15, p.flgE16, p.flgE17, p.flgE18, p.flgE19, p.flgE20, p.flgA01, p.flgA02, p.flgA03, p.flgA04, p.flgA05, p.flgA06, p.flgA07, p.flgA08, p.flgA09, p.flgA10, p.flgA11, p.flgA12, p.flgA13, p.flgA14, p.flgA15, p.flgA16, p.flgA17, p.flgA18, p.flgA19, p.flgA20, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, t.TarName, t.GLohn, t.TarGiltVon, t.TarGiltBis, CAST(NULL AS DATE) AS Stichtag FROM tblKlienten p LEFT JOIN tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN);

CREATE VIEW Zy.qryArbBesch AS SELECT persnr, Fil, persnr2, F7, F8, F9, F10, F11, F12, F13, F324, F66, F68, F69, F70, F710, F720, F722, F77, F79, F724, F726, F800, F801, F802, F803, F804, F714, F83, F84, F841, F85, F85_von, F85_bis, F86, F87, F88, F88_von, F88_bis, F89, F90, F91, F91_von, F91_bis, F92, F93, F94, F94_von, F94_bis, F95, F96, F97, F97_von, F97_bis, F98, F99, F100, F100_von, F100_bis, F101, F102, F103, F103_von, F103_bis, F104, F105, F106, F106_von, F106_bis, F107, F108, F109, F109_von, F109_bis, F110, F111, F112, F112_von, F112_bis, F113, F114, F115, F115_von, F115_bis, F116, F117, F118, F118_von, F118_bis, F119, F120, F121, F121_von, F121_bis, F122, F123, F124, F124_von, F124_bis, F125, F126, F127, F127_von, F127_bis, F128, F129, F130, F130_von, F130_bis, F131, F132, F133, F133_von, F133_bis, F134, F135, F136, F136_von, F136_bis, F137, F138, F139, F139_von, F139_bis, F140, F141, F142, F142_von, F142_bis, F143, F144, F145, F145_von, F145_bis, F146, F147, F148, F148_von, F148_bis, F149, F150, F151, F151_von, F151_bis, F152, F153, F154, F154_von, F154_bis, F155, F156, F157, F157_von, F157_bis, F158, F159, F160, F160_von, F160_bis, F161, F162, F163, F163_von, F163_bis, F164, F165, F166, F166_von, F166_bis, F167, F168, F169, F170, F171, F1780, F1781, F1782, F1783, F1784, F1785, F202, F204, F205, F206, F208, F209, F211, F212, F214, F215, F217, F2175, F2171, F222, F223, F224, F225, F226, F227, F228, F229, F230, F231, F235, F237, F238, F240, F241, F243, F245, F247, F248, F249 FROM tblArbBesch;

CREATE TRIGGER Zy.qryArbBesch_update INSTEAD OF UPDATE ON qryArbBesch
BEGIN
  UPDATE tblArbBesch SET persnr = NEW.persnr, Fil = NEW.Fil, persnr2 = NEW.persnr2, F7 = NEW.F7, F8 = NEW.F8, F9 = NEW.F9, F10 = NEW.F10, F11 = NEW.F11, F12 = NEW.F12, F13 = NEW.F13, F324 = NEW.F324, F66 = NEW.F66, F68 = NEW.F68, F69 = NEW.F69, F70 = NEW.F70, F710 = NEW.F710, F720 = NEW.F720, F722 = NEW.F722, F77 = NEW.F77, F79 = NEW.F79, F724 = NEW.F724, F726 = NEW.F726, F800 = NEW.F800, F801 = NEW.F801, F802 = NEW.F802, F803 = NEW.F803, F804 = NEW.F804, F714 = NEW.F714, F83 = NEW.F83, F84 = NEW.F84, F841 = NEW.F841, F85 = NEW.F85, F85_von = NEW.F85_von, F85_bis = NEW.F85_bis, F86 = NEW.F86, F87 = NEW.F87, F88 = NEW.F88, F88_von = NEW.F88_von, F88_bis = NEW.F88_bis, F89 = NEW.F89, F90 = NEW.F90, F91 = NEW.F91, F91_von = NEW.F91_von, F91_bis = NEW.F91_bis, F92 = NEW.F92, F93 = NEW.F93, F94 = NEW.F94, F94_von = NEW.F94_von, F94_bis = NEW.F94_bis, F95 = NEW.F95, F96 = NEW.F96, F97 = NEW.F97, F97_von = NEW.F97_von, F97_bis = NEW.F97_bis, F98 = NEW.F98, F99 = NEW.F99, F100 = NEW.F100, F100_von = NEW.F100_von, F100_bis = NEW.F100_bis, F101 = NEW.F101, F102 = NEW.F102, F103 = NEW.F103, F103_von = NEW.F103_von, F103_bis = NEW.F103_bis, F104 = NEW.F104, F105 = NEW.F105, F106 = NEW.F106, F106_von = NEW.F106_von, F106_bis = NEW.F106_bis, F107 = NEW.F107, F108 = NEW.F108, F109 = NEW.F109, F109_von = NEW.F109_von, F109_bis = NEW.F109_bis, F110 = NEW.F110, F111 = NEW.F111, F112 = NEW.F112, F112_von = NEW.F112_von, F112_bis = NEW.F112_bis, F113 = NEW.F113, F114 = NEW.F114, F115 = NEW.F115, F115_von = NEW.F115_von, F115_bis = NEW.F115_bis, F116 = NEW.F116, F117 = NEW.F117, F118 = NEW.F118, F118_von = NEW.F118_von, F118_bis = NEW.F118_bis, F119 = NEW.F119, F120 = NEW.F120, F121 = NEW.F121, F121_von = NEW.F121_von, F121_bis = NEW.F121_bis, F122 = NEW.F122, F123 = NEW.F123, F124 = NEW.F124, F124_von = NEW.F124_von, F124_bis = NEW.F124_bis, F125 = NEW.F125, F126 = NEW.F126, F127 = NEW.F127, F127_von = NEW.F127_von, F127_bis = NEW.F127_bis, F128 = NEW.F128, F129 = NEW.F129, F130 = NEW.F130, F130_von = NEW.F130_von, F130_bis = NEW.F130_bis, F131 = NEW.F131, F132 = NEW.F132, F133 = NEW.F133, F133_von = NEW.F133_von, F133_bis = NEW.F133_bis, F134 = NEW.F134, F135 = NEW.F135, F136 = NEW.F136, F136_von = NEW.F136_von, F136_bis = NEW.F136_bis, F137 = NEW.F137, F138 = NEW.F138, F139 = NEW.F139, F139_von = NEW.F139_von, F139_bis = NEW.F139_bis, F140 = NEW.F140, F141 = NEW.F141, F142 = NEW.F142, F142_von = NEW.F142_von, F142_bis = NEW.F142_bis, F143 = NEW.F143, F144 = NEW.F144, F145 = NEW.F145, F145_von = NEW.F145_von, F145_bis = NEW.F145_bis, F146 = NEW.F146, F147 = NEW.F147, F148 = NEW.F148, F148_von = NEW.F148_von, F148_bis = NEW.F148_bis, F149 = NEW.F149, F150 = NEW.F150, F151 = NEW.F151, F151_von = NEW.F151_von, F151_bis = NEW.F151_bis, F152 = NEW.F152, F153 = NEW.F153, F154 = NEW.F154, F154_von = NEW.F154_von, F154_bis = NEW.F154_bis, F155 = NEW.F155, F156 = NEW.F156, F157 = NEW.F157, F157_von = NEW.F157_von, F157_bis = NEW.F157_bis, F158 = NEW.F158, F159 = NEW.F159, F160 = NEW.F160, F160_von = NEW.F160_von, F160_bis = NEW.F160_bis, F161 = NEW.F161, F162 = NEW.F162, F163 = NEW.F163, F163_von = NEW.F163_von, F163_bis = NEW.F163_bis, F164 = NEW.F164, F165 = NEW.F165, F166 = NEW.F166, F166_von = NEW.F166_von, F166_bis = NEW.F166_bis, F167 = NEW.F167, F168 = NEW.F168, F169 = NEW.F169, F170 = NEW.F170, F171 = NEW.F171, F1780 = NEW.F1780, F1781 = NEW.F1781, F1782 = NEW.F1782, F1783 = NEW.F1783, F1784 = NEW.F1784, F1785 = NEW.F1785, F202 = NEW.F202, F204 = NEW.F204, F205 = NEW.F205, F206 = NEW.F206, F208 = NEW.F208, F209 = NEW.F209, F211 = NEW.F211, F212 = NEW.F212, F214 = NEW.F214, F215 = NEW.F215, F217 = NEW.F217, F2175 = NEW.F2175, F2171 = NEW.F2171, F222 = NEW.F222, F223 = NEW.F223, F224 = NEW.F224, F225 = NEW.F225, F226 = NEW.F226, F227 = NEW.F227, F228 = NEW.F228, F229 = NEW.F229, F230 = NEW.F230, F231 = NEW.F231, F235 = NEW.F235, F237 = NEW.F237, F238 = NEW.F238, F240 = NEW.F240, F241 = NEW.F241, F243 = NEW.F243, F245 = NEW.F245, F247 = NEW.F247, F248 = NEW.F248, F249 = NEW.F249
  WHERE persnr = OLD.persnr AND Fil = OLD.Fil;
END;

CREATE TRIGGER Zy.tblPers_pzdata_update AFTER UPDATE OF persnr, Fil, name, vorname, gebname, NameVorsatz, gebort, persnr_Ref, geb, geschl, status, ttg, tber, staat, staat_st, staat1, kst, TarBindung, TarID, TarSN, PLohn, stdlohn, gehalt, PGehalt, GGehaltFakt, PGehaltFakt, TarZulage, TarZulageUP, std, wostd, BeschAnt, ein, probe, aus, Befristet, BefGrund, BefristetBis, BefristetBis2, BefristetBis3, BefristetBis4, BefristetBis5, vorher_als, zweitb, KndGrund, GekAm, adrbei, adresse, Land1, plz, ort, tel, fax, tel_2, email, adrbei2, adresse2, Land2, plz2, ort2, tel2, fax2, tel_22, email2, beruf1, beruf2, beruf3, berufExtKey, kfz, OrgEinh, BesMerkm, BenQual, beruf1_st, fschein, urlanspr, url_genommen, url_vorjahr, MAleist23, rv_nr, sv, kz, kk, B1, B2, PGS, Elternsch, IBAN, SWIFT, kto, inhaber, AbschlD1, AbschlD2, AbschlD3, AbschlD4, AbschlZ1, AbschlZ2, AbschlZ3, AbschlZ4, VStrafe, blz, bank, ausz, Pfaend, sachen, TransponderNr, AZKtoJN, AZKtoLimit, AZKtoTgl, MAleist20, SaAufteilung, MAleist19, MAleist01, MAleist31, MAleist04, MAleist06, MAleist02, MAleist05, MAleist03, auslose_ab, km_ab, vwl_ab, vwl_ab2, vwl_AG, vwl_AG2, SteuerID, eTIN, fa_nr, gem_nr, fa, LStKarte, konfess, konfesse, gemeinde, famstand, stklasse, kinder, fb_monat, fb_jahr, Gleitzone, auferl, arbeitserl, pass, Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, GKarte, BehBefr, BehGrad, Export, GedrucktAV ON tblPers FOR EACH ROW
BEGIN
  INSERT INTO tblPZData (VDate, persnr, Fil, name, vorname, staat, Feld, WertAlt, WertNeu, WhoChngUSRIDX) SELECT CURRENT_DATE, NEW.persnr, NEW.Fil, NEW.name, NEW.vorname, NEW.staat, v.f, CAST(v.a AS TEXT), CAST(v.b AS TEXT), NEW.WhoChngUSRIDX FROM (SELECT 'persnr' AS f, OLD.persnr AS a, NEW.persnr AS b UNION ALL SELECT 'Fil' AS f, OLD.Fil AS a, NEW.Fil AS b UNION ALL SELECT 'name' AS f, OLD.name AS a, NEW.name AS b UNION ALL SELECT 'vorname' AS f, OLD.vorname AS a, NEW.vorname AS b UNION ALL SELECT 'gebname' AS f, OLD.gebname AS a, NEW.gebname AS b UNION ALL SELECT 'NameVorsatz' AS f, OLD.NameVorsatz AS a, NEW.NameVorsatz AS b UNION ALL SELECT 'gebort' AS f, OLD.gebort AS a, NEW.gebort AS b UNION ALL SELECT 'persnr_Ref' AS f, OLD.persnr_Ref AS a, NEW.persnr_Ref AS b UNION ALL SELECT 'geb' AS f, OLD.geb AS a, NEW.geb AS b UNION ALL SELECT 'geschl' AS f, OLD.geschl AS a, NEW.geschl AS b UNION ALL SELECT 'status' AS f, OLD.status AS a, NEW.status AS b UNION ALL SELECT 'ttg' AS f, OLD.ttg AS a, NEW.ttg AS b UNION ALL SELECT 'tber' AS f, OLD.tber AS a, NEW.tber AS b UNION ALL SELECT 'staat' AS f, OLD.staat AS a, NEW.staat AS b UNION ALL SELECT 'staat_st' AS f, OLD.staat_st AS a, NEW.staat_st AS b UNION ALL SELECT 'staat1' AS f, OLD.staat1 AS a, NEW.staat1 AS b UNION ALL SELECT 'kst' AS f, OLD.kst AS a, NEW.kst AS b UNION ALL SELECT 'TarBindung' AS f, OLD.TarBindung AS a, NEW.TarBindung AS b UNION ALL SELECT 'TarID' AS f, OLD.TarID AS a, NEW.TarID AS b UNION ALL SELECT 'TarSN' AS f, OLD.TarSN AS a, NEW.TarSN AS b UNION ALL SELECT 'PLohn' AS f, OLD.PLohn AS a, NEW.PLohn AS b UNION ALL SELECT 'stdlohn' AS f, OLD.stdlohn AS a, NEW.stdlohn AS b UNION ALL SELECT 'gehalt' AS f, OLD.gehalt AS a, NEW.gehalt AS b UNION ALL SELECT 'PGehalt' AS f, OLD.PGehalt AS a, NEW.PGehalt AS b UNION ALL SELECT 'GGehaltFakt' AS f, OLD.GGehaltFakt AS a, NEW.GGehaltFakt AS b UNION ALL SELECT 'PGehaltFakt' AS f, OLD.PGehaltFakt AS a, NEW.PGehaltFakt AS b UNION ALL SELECT 'TarZulage' AS f, OLD.TarZulage AS a, NEW.TarZulage AS b UNION ALL SELECT 'TarZulageUP' AS f, OLD.TarZulageUP AS a, NEW.TarZulageUP AS b UNION ALL SELECT 'std' AS f, OLD.std AS a, NEW.std AS b UNION ALL SELECT 'wostd' AS f, OLD.wostd AS a, NEW.wostd AS b UNION ALL SELECT 'BeschAnt' AS f, OLD.BeschAnt AS a, NEW.BeschAnt AS b UNION ALL SELECT 'ein' AS f, OLD.ein AS a, NEW.ein AS b UNION ALL SELECT 'probe' AS f, OLD.probe AS a, NEW.probe AS b UNION ALL SELECT 'aus' AS f, OLD.aus AS a, NEW.aus AS b UNION ALL SELECT 'Befristet' AS f, OLD.Befristet AS a, NEW.Befristet AS b UNION ALL SELECT 'BefGrund' AS f, OLD.BefGrund AS a, NEW.BefGrund AS b UNION ALL SELECT 'BefristetBis' AS f, OLD.BefristetBis AS a, NEW.BefristetBis AS b UNION ALL SELECT 'BefristetBis2' AS f, OLD.BefristetBis2 AS a, NEW.BefristetBis2 AS b UNION ALL SELECT 'BefristetBis3' AS f, OLD.BefristetBis3 AS a, NEW.BefristetBis3 AS b UNION ALL SELECT 'BefristetBis4' AS f, OLD.BefristetBis4 AS a, NEW.BefristetBis4 AS b UNION ALL SELECT 'BefristetBis5' AS f, OLD.BefristetBis5 AS a, NEW.BefristetBis5 AS b UNION ALL SELECT 'vorher_als' AS f, OLD.vorher_als AS a, NEW.vorher_als AS b UNION ALL SELECT 'zweitb' AS f, OLD.zweitb AS a, NEW.zweitb AS b UNION ALL SELECT 'KndGrund' AS f, OLD.KndGrund AS a, NEW.KndGrund AS b UNION ALL SELECT 'GekAm' AS f, OLD.GekAm AS a, NEW.GekAm AS b UNION ALL SELECT 'adrbei' AS f, OLD.adrbei AS a, NEW.adrbei AS b UNION ALL SELECT 'adresse' AS f, OLD.adresse AS a, NEW.adresse AS b UNION ALL SELECT 'Land1' AS f, OLD.Land1 AS a, NEW.Land1 AS b UNION ALL SELECT 'plz' AS f, OLD.plz AS a, NEW.plz AS b UNION ALL SELECT 'ort' AS f, OLD.ort AS a, NEW.ort AS b UNION ALL SELECT 'tel' AS f, OLD.tel AS a, NEW.tel AS b UNION ALL SELECT 'fax' AS f, OLD.fax AS a, NEW.fax AS b UNION ALL SELECT 'tel_2' AS f, OLD.tel_2 AS a, NEW.tel_2 AS b UNION ALL SELECT 'email' AS f, OLD.email AS a, NEW.email AS b UNION ALL SELECT 'adrbei2' AS f, OLD.adrbei2 AS a, NEW.adrbei2 AS b UNION ALL SELECT 'adresse2' AS f, OLD.adresse2 AS a, NEW.adresse2 AS b UNION ALL SELECT 'Land2' AS f, OLD.Land2 AS a, NEW.Land2 AS b UNION ALL SELECT 'plz2' AS f, OLD.plz2 AS a, NEW.plz2 AS b UNION ALL SELECT 'ort2' AS f, OLD.ort2 AS a, NEW.ort2 AS b UNION ALL SELECT 'tel2' AS f, OLD.tel2 AS a, NEW.tel2 AS b UNION ALL SELECT 'fax2' AS f, OLD.fax2 AS a, NEW.fax2 AS b UNION ALL SELECT 'tel_22' AS f, OLD.tel_22 AS a, NEW.tel_22 AS b UNION ALL SELECT 'email2' AS f, OLD.email2 AS a, NEW.email2 AS b UNION ALL SELECT 'beruf1' AS f, OLD.beruf1 AS a, NEW.beruf1 AS b UNION ALL SELECT 'beruf2' AS f, OLD.beruf2 AS a, NEW.beruf2 AS b UNION ALL SELECT 'beruf3' AS f, OLD.beruf3 AS a, NEW.beruf3 AS b UNION ALL SELECT 'berufExtKey' AS f, OLD.berufExtKey AS a, NEW.berufExtKey AS b UNION ALL SELECT 'kfz' AS f, OLD.kfz AS a, NEW.kfz AS b UNION ALL SELECT 'OrgEinh' AS f, OLD.OrgEinh AS a, NEW.OrgEinh AS b UNION ALL SELECT 'BesMerkm' AS f, OLD.BesMerkm AS a, NEW.BesMerkm AS b UNION ALL SELECT 'BenQual' AS f, OLD.BenQual AS a, NEW.BenQual AS b UNION ALL SELECT 'beruf1_st' AS f, OLD.beruf1_st AS a, NEW.beruf1_st AS b UNION ALL SELECT 'fschein' AS f, OLD.fschein AS a, NEW.fschein AS b UNION ALL SELECT 'urlanspr' AS f, OLD.urlanspr AS a, NEW.urlanspr AS b UNION ALL SELECT 'url_genommen' AS f, OLD.url_genommen AS a, NEW.url_genommen AS b UNION ALL SELECT 'url_vorjahr' AS f, OLD.url_vorjahr AS a, NEW.url_vorjahr AS b UNION ALL SELECT 'MAleist23' AS f, OLD.MAleist23 AS a, NEW.MAleist23 AS b UNION ALL SELECT 'rv_nr' AS f, OLD.rv_nr AS a, NEW.rv_nr AS b UNION ALL SELECT 'sv' AS f, OLD.sv AS a, NEW.sv AS b UNION ALL SELECT 'kz' AS f, OLD.kz AS a, NEW.kz AS b UNION ALL SELECT 'kk' AS f, OLD.kk AS a, NEW.kk AS b UNION ALL SELECT 'B1' AS f, OLD.B1 AS a, NEW.B1 AS b UNION ALL SELECT 'B2' AS f, OLD.B2 AS a, NEW.B2 AS b UNION ALL SELECT 'PGS' AS f, OLD.PGS AS a, NEW.PGS AS b UNION ALL SELECT 'Elternsch' AS f, OLD.Elternsch AS a, NEW.Elternsch AS b UNION ALL SELECT 'IBAN' AS f, OLD.IBAN AS a, NEW.IBAN AS b UNION ALL SELECT 'SWIFT' AS f, OLD.SWIFT AS a, NEW.SWIFT AS b UNION ALL SELECT 'kto' AS f, OLD.kto AS a, NEW.kto AS b UNION ALL SELECT 'inhaber' AS f, OLD.inhaber AS a, NEW.inhaber AS b UNION ALL SELECT 'AbschlD1' AS f, OLD.AbschlD1 AS a, NEW.AbschlD1 AS b UNION ALL SELECT 'AbschlD2' AS f, OLD.AbschlD2 AS a, NEW.AbschlD2 AS b UNION ALL SELECT 'AbschlD3' AS f, OLD.AbschlD3 AS a, NEW.AbschlD3 AS b UNION ALL SELECT 'AbschlD4' AS f, OLD.AbschlD4 AS a, NEW.AbschlD4 AS b UNION ALL SELECT 'AbschlZ1' AS f, OLD.AbschlZ1 AS a, NEW.AbschlZ1 AS b UNION ALL SELECT 'AbschlZ2' AS f, OLD.AbschlZ2 AS a, NEW.AbschlZ2 AS b UNION ALL SELECT 'AbschlZ3' AS f, OLD.AbschlZ3 AS a, NEW.AbschlZ3 AS b UNION ALL SELECT 'AbschlZ4' AS f, OLD.AbschlZ4 AS a, NEW.AbschlZ4 AS b UNION ALL SELECT 'VStrafe' AS f, OLD.VStrafe AS a, NEW.VStrafe AS b UNION ALL SELECT 'blz' AS f, OLD.blz AS a, NEW.blz AS b UNION ALL SELECT 'bank' AS f, OLD.bank AS a, NEW.bank AS b UNION ALL SELECT 'ausz' AS f, OLD.ausz AS a, NEW.ausz AS b UNION ALL SELECT 'Pfaend' AS f, OLD.Pfaend AS a, NEW.Pfaend AS b UNION ALL SELECT 'sachen' AS f, OLD.sachen AS a, NEW.sachen AS b UNION ALL SELECT 'TransponderNr' AS f, OLD.TransponderNr AS a, NEW.TransponderNr AS b UNION ALL SELECT 'AZKtoJN' AS f, OLD.AZKtoJN AS a, NEW.AZKtoJN AS b UNION ALL SELECT 'AZKtoLimit' AS f, OLD.AZKtoLimit AS a, NEW.AZKtoLimit AS b UNION ALL SELECT 'AZKtoTgl' AS f, OLD.AZKtoTgl AS a, NEW.AZKtoTgl AS b UNION ALL SELECT 'MAleist20' AS f, OLD.MAleist20 AS a, NEW.MAleist20 AS b UNION ALL SELECT 'SaAufteilung' AS f, OLD.SaAufteilung AS a, NEW.SaAufteilung AS b UNION ALL SELECT 'MAleist19' AS f, OLD.MAleist19 AS a, NEW.MAleist19 AS b UNION ALL SELECT 'MAleist01' AS f, OLD.MAleist01 AS a, NEW.MAleist01 AS b UNION ALL SELECT 'MAleist31' AS f, OLD.MAleist31 AS a, NEW.MAleist31 AS b UNION ALL SELECT 'MAleist04' AS f, OLD.MAleist04 AS a, NEW.MAleist04 AS b UNION ALL SELECT 'MAleist06' AS f, OLD.MAleist06 AS a, NEW.MAleist06 AS b UNION ALL SELECT 'MAleist02' AS f, OLD.MAleist02 AS a, NEW.MAleist02 AS b UNION ALL SELECT 'MAleist05' AS f, OLD.MAleist05 AS a, NEW.MAleist05 AS b UNION ALL SELECT 'MAleist03' AS f, OLD.MAleist03 AS a, NEW.MAleist03 AS b UNION ALL SELECT 'auslose_ab' AS f, OLD.auslose_ab AS a, NEW.auslose_ab AS b UNION ALL SELECT 'km_ab' AS f, OLD.km_ab AS a, NEW.km_ab AS b UNION ALL SELECT 'vwl_ab' AS f, OLD.vwl_ab AS a, NEW.vwl_ab AS b UNION ALL SELECT 'vwl_ab2' AS f, OLD.vwl_ab2 AS a, NEW.vwl_ab2 AS b UNION ALL SELECT 'vwl_AG' AS f, OLD.vwl_AG AS a, NEW.vwl_AG AS b UNION ALL SELECT 'vwl_AG2' AS f, OLD.vwl_AG2 AS a, NEW.vwl_AG2 AS b UNION ALL SELECT 'SteuerID' AS f, OLD.SteuerID AS a, NEW.SteuerID AS b UNION ALL SELECT 'eTIN' AS f, OLD.eTIN AS a, NEW.eTIN AS b UNION ALL SELECT 'fa_nr' AS f, OLD.fa_nr AS a, NEW.fa_nr AS b UNION ALL SELECT 'gem_nr' AS f, OLD.gem_nr AS a, NEW.gem_nr AS b UNION ALL SELECT 'fa' AS f, OLD.fa AS a, NEW.fa AS b UNION ALL SELECT 'LStKarte' AS f, OLD.LStKarte AS a, NEW.LStKarte AS b UNION ALL SELECT 'konfess' AS f, OLD.konfess AS a, NEW.konfess AS b UNION ALL SELECT 'konfesse' AS f, OLD.konfesse AS a, NEW.konfesse AS b UNION ALL SELECT 'gemeinde' AS f, OLD.gemeinde AS a, NEW.gemeinde AS b UNION ALL SELECT 'famstand' AS f, OLD.famstand AS a, NEW.famstand AS b UNION ALL SELECT 'stklasse' AS f, OLD.stklasse AS a, NEW.stklasse AS b UNION ALL SELECT 'kinder' AS f, OLD.kinder AS a, NEW.kinder AS b UNION ALL SELECT 'fb_monat' AS f, OLD.fb_monat AS a, NEW.fb_monat AS b UNION ALL SELECT 'fb_jahr' AS f, OLD.fb_jahr AS a, NEW.fb_jahr AS b UNION ALL SELECT 'Gleitzone' AS f, OLD.Gleitzone AS a, NEW.Gleitzone AS b UNION ALL SELECT 'auferl' AS f, OLD.auferl AS a, NEW.auferl AS b UNION ALL SELECT 'arbeitserl' AS f, OLD.arbeitserl AS a, NEW.arbeitserl AS b UNION ALL SELECT 'pass' AS f, OLD.pass AS a, NEW.pass AS b UNION ALL SELECT 'Dokument1' AS f, OLD.Dokument1 AS a, NEW.Dokument1 AS b UNION ALL SELECT 'Dokument2' AS f, OLD.Dokument2 AS a, NEW.Dokument2 AS b UNION ALL SELECT 'Dokument3' AS f, OLD.Dokument3 AS a, NEW.Dokument3 AS b UNION ALL SELECT 'Dokument4' AS f, OLD.Dokument4 AS a, NEW.Dokument4 AS b UNION ALL SELECT 'Dokument5' AS f, OLD.Dokument5 AS a, NEW.Dokument5 AS b UNION ALL SELECT 'GKarte' AS f, OLD.GKarte AS a, NEW.GKarte AS b UNION ALL SELECT 'BehBefr' AS f, OLD.BehBefr AS a, NEW.BehBefr AS b UNION ALL SELECT 'BehGrad' AS f, OLD.BehGrad AS a, NEW.BehGrad AS b UNION ALL SELECT 'Export' AS f, OLD.Export AS a, NEW.Export AS b UNION ALL SELECT 'GedrucktAV' AS f, OLD.GedrucktAV AS a, NEW.GedrucktAV AS b) v WHERE v.a IS NOT v.b;
END;

CREATE TRIGGER Zy.tblPers_pzdata_insert AFTER INSERT ON tblPers FOR EACH ROW
BEGIN
  INSERT INTO tblPZData (VDate, persnr, Fil, name, vorname, staat, Feld, WertAlt, WertNeu, WhoChngUSRIDX) SELECT CURRENT_DATE, NEW.persnr, NEW.Fil, NEW.name, NEW.vorname, NEW.staat, 'persnr', NULL, CAST(NEW.persnr AS TEXT), NEW.WhoChngUSRIDX;
END;

CREATE TRIGGER Zy.tblPHist_pzdata_update AFTER UPDATE OF TarBindung, TarID, TarSN, BeschAnt, wostd, std, stdlohn, gehalt, urlanspr, AZKtoLimit, AZKtoJN, blz, bank, PGS, B1, B2, kz, sv, Elternsch, kk, stklasse, kinder, konfess, konfesse, AZKtoTgl, ausz, kto, inhaber, IBAN, SWIFT, fb_monat, fb_jahr, TarZulage, TarZulageUP ON tblPHist FOR EACH ROW
BEGIN
  INSERT INTO tblPZData (VDate, persnr, Fil, name, vorname, staat, Feld, WertAlt, WertNeu, WhoChngUSRIDX) SELECT CURRENT_DATE, NEW.persnr, NEW.Fil, p.name, p.vorname, p.staat, v.f, CAST(v.a AS TEXT), CAST(v.b AS TEXT), NEW.WhoChngUSRIDX FROM (SELECT 'TarBindung' AS f, OLD.TarBindung AS a, NEW.TarBindung AS b UNION ALL SELECT 'TarID' AS f, OLD.TarID AS a, NEW.TarID AS b UNION ALL SELECT 'TarSN' AS f, OLD.TarSN AS a, NEW.TarSN AS b UNION ALL SELECT 'BeschAnt' AS f, OLD.BeschAnt AS a, NEW.BeschAnt AS b UNION ALL SELECT 'wostd' AS f, OLD.wostd AS a, NEW.wostd AS b UNION ALL SELECT 'std' AS f, OLD.std AS a, NEW.std AS b UNION ALL SELECT 'stdlohn' AS f, OLD.stdlohn AS a, NEW.stdlohn AS b UNION ALL SELECT 'gehalt' AS f, OLD.gehalt AS a, NEW.gehalt AS b UNION ALL SELECT 'urlanspr' AS f, OLD.urlanspr AS a, NEW.urlanspr AS b UNION ALL SELECT 'AZKtoLimit' AS f, OLD.AZKtoLimit AS a, NEW.AZKtoLimit AS b UNION ALL SELECT 'AZKtoJN' AS f, OLD.AZKtoJN AS a, NEW.AZKtoJN AS b UNION ALL SELECT 'blz' AS f, OLD.blz AS a, NEW.blz AS b UNION ALL SELECT 'bank' AS f, OLD.bank AS a, NEW.bank AS b UNION ALL SELECT 'PGS' AS f, OLD.PGS AS a, NEW.PGS AS b UNION ALL SELECT 'B1' AS f, OLD.B1 AS a, NEW.B1 AS b UNION ALL SELECT 'B2' AS f, OLD.B2 AS a, NEW.B2 AS b UNION ALL SELECT 'kz' AS f, OLD.kz AS a, NEW.kz AS b UNION ALL SELECT 'sv' AS f, OLD.sv AS a, NEW.sv AS b UNION ALL SELECT 'Elternsch' AS f, OLD.Elternsch AS a, NEW.Elternsch AS b UNION ALL SELECT 'kk' AS f, OLD.kk AS a, NEW.kk AS b UNION ALL SELECT 'stklasse' AS f, OLD.stklasse AS a, NEW.stklasse AS b UNION ALL SELECT 'kinder' AS f, OLD.kinder AS a, NEW.kinder AS b UNION ALL SELECT 'konfess' AS f, OLD.konfess AS a, NEW.konfess AS b UNION ALL SELECT 'konfesse' AS f, OLD.konfesse AS a, NEW.konfesse AS b UNION ALL SELECT 'AZKtoTgl' AS f, OLD.AZKtoTgl AS a, NEW.AZKtoTgl AS b UNION ALL SELECT 'ausz' AS f, OLD.ausz AS a, NEW.ausz AS b UNION ALL SELECT 'kto' AS f, OLD.kto AS a, NEW.kto AS b UNION ALL SELECT 'inhaber' AS f, OLD.inhaber AS a, NEW.inhaber AS b UNION ALL SELECT 'IBAN' AS f, OLD.IBAN AS a, NEW.IBAN AS b UNION ALL SELECT 'SWIFT' AS f, OLD.SWIFT AS a, NEW.SWIFT AS b UNION ALL SELECT 'fb_monat' AS f, OLD.fb_monat AS a, NEW.fb_monat AS b UNION ALL SELECT 'fb_jahr' AS f, OLD.fb_jahr AS a, NEW.fb_jahr AS b UNION ALL SELECT 'TarZulage' AS f, OLD.TarZulage AS a, NEW.TarZulage AS b UNION ALL SELECT 'TarZulageUP' AS f, OLD.TarZulageUP AS a, NEW.TarZulageUP AS b) v LEFT JOIN tblPers p ON (p.persnr = NEW.persnr) AND (p.Fil = NEW.Fil) WHERE v.a IS NOT v.b;
END;
