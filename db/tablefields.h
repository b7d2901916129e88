// Field numbers (1-based, as in the layouts of db/dbschema.cpp) of the meet tables that code
// addresses by field number: one block per table, headed by its file name and table code.
// tests/db/tablefields_test.cpp checks every constant against the layouts.
#pragma once

#include <cstdint>

// defstr (TBL_DEFSTR) and defges (TBL_DEFGES), the stroke and gender texts
enum : int {
    DF_LETTER = 1,
    DF_TEXT = 2,
};

// wkbase (TBL_WKBASE)
enum : int {
    BASE_VALUE = 1,
    BASE_TEXT = 2,
};

// wkabs, the sessions (TBL_WKABS)
enum : int {
    ABS_NUMBER = 1,
    ABS_DATE = 2,
    ABS_ADMISSION = 3, // to ABS_ADMISSION + 5: the six times
    ABS_WARM_UP = 4,
    ABS_JUDGES = 5,
    ABS_START = 6,
    ABS_END = 7,
    ABS_PROTOCOL_END = 8,
    ABS_NOTE = 9,
    ABS_MEMO = 10,
    ABS_PERIOD = 11,
    ABS_SINGLES = 12,
    ABS_RELAYS = 13,
    ABS_JUDGES_MEMO = 14,
};

// wkdef, the events (TBL_WKDEF)
enum : int {
    WK_ABS = 1, // the session
    WK_NR = 2,  // the event key
    WK_ANZAHL = 3,
    WK_LAENGE = 4,
    WK_VW_STR = 5,
    WK_VW_GES = 6,
    WK_LAUF_TYP = 7,
    WK_LAUF_SETZ = 8,
    WK_LAUF_INV = 9,
    WK_LAUF_WK = 10,
    WK_LAUF_ANZ = 11,
    WK_RESERVE = 12,
    WK_LAUF_NUM = 13,
    WK_ABMELD = 14,
    WK_NUM_ZW = 15,
    WK_BEGINN = 16,
    WK_PAUSE_L = 17,
    WK_PAUSE_W = 18,
    WK_SORT = 19,
    WK_WSV_NR = 20,
    WK_WSV = 21,
    WK_MGELD = 22,
    WK_ZUSATZ = 23,
    WK_WER_ANZ = 24,
    WK_WER_PKT = 25,
    WK_URK_PLATZ = 27,
    WK_URK_MIN_Z = 28,
    WK_URK_MIN_N = 29,
    WK_URK_DOS = 30,
    WK_DO_LEN = 31,
    WK_DO_LENAK = 32,
    WK_SPIEGEL = 33,
    WK_DO_ENM = 34,
    WK_ENM_MAX = 36,
    WK_ATM_NR = 37,
    WK_ATM_FILE = 38,
    WK_URK_OFFEN = 39,
    WK_START = 41,
    WK_JHG_MIN = 42,
    WK_JHG_MAX = 43,
    WK_URK_DEF = 45,
    WK_NUM_LANES = 46,
    WK_NUM_HEATS = 47,
    WK_IDX = 48,
    WK_PAGE_MEL = 49,
    WK_PAGE_PRO = 50,
    WK_MODE_ZM = 51,
    WK_DM_OFFSET = 52,
    WK_DOUBLE = 53,
    WK_MODE_WB = 54,
    WK_STAT_MEL = 55, // to WK_STAT_STK: WkstatMel, Res, Pro, Win, Urk, Stk
    WK_STAT_RES = 56,
    WK_STAT_PRO = 57,
    WK_STAT_STK = 60,
    WK_RUDOLPH = 61,
    WK_TIME_FIN = 62,
    WK_TIME_RES = 64,
    WK_TIME_PRO = 65,
};

// wkak, the age groups (TBL_WKAK)
enum : int {
    AK_ID = 1,
    AK_TEXT = 2,
    AK_FIRST_YEAR = 3,
    AK_LAST_YEAR = 4,
    AK_TITLE_W = 5,
    AK_TITLE_M = 6,
    AK_SCORING_GROUP = 7,
    AK_COUNTER = 8,
};

// w<key>w, the scorings of an event (TBL_WW)
enum : int {
    WER_ID = 1,
    WER_AK = 2, // the age group
    WER_PFLICHT = 3,
    WER_MAX_PLACE = 4,
    WER_RICHT = 5,
    WER_1000 = 9,
    WER_FIRST_YEAR = 10,
    WER_LAST_YEAR = 11,
    WER_NO_PLACE = 12,
    WER_MED1 = 16, // to WER_MED1 + 3
    WER_SCORING_GROUP = 21,
    WER_MW_COUNT = 22,
    WER_MW_DEF = 23,
    WER_ENM = 24,
    WER_NO_CERTIFICATE = 25,
};

// wkwkom, the combined rankings (TBL_WKWKOM)
enum : int {
    KOM_ID = 1,
    KOM_TYPE = 2,
    KOM_MIN = 3,
    KOM_MAX = 4,
    KOM_COUNT = 5,
    KOM_ENM = 6,
    KOM_AK = 7,
    KOM_NAME = 8,
    KOM_DEF = 9,
    KOM_OUT = 10,
    KOM_WHERE = 11,
    KOM_MAX_CERTIFICATE = 12,
    KOM_FILTER = 13,
    KOM_MED1 = 14, // to KOM_MED1 + 3
    KOM_CERTIFICATE_DEF = 18,
};

// k<key>, the results of a combined ranking (TBL_K)
enum : int {
    KOR_ID = 1,
    KOR_CLUB = 2,
    KOR_PERSON = 3,
    KOR_AGE_GROUP = 4,
    KOR_TIME = 5,
    KOR_POINTS = 6,
    KOR_PLACE = 7,
    KOR_ENM = 8,
    KOR_WHERE = 9,
    KOR_POSI = 10,
    KOR_RESULT = 11,
    KOR_EVENT_PLACE = 12,
    KOR_MED1 = 13, // to KOR_MED1 + 3
    KOR_P1 = 17,   // to KOR_P1 + 9
    KOR_GROUP = 27,
};

// wkwgrp, the scoring groups (TBL_WKWGRP)
enum : int {
    WGRP_ID = 1,
    WGRP_SHORT = 2,
    WGRP_NAME = 3,
};

// wkverein, the clubs (TBL_WKVEREIN)
enum : int {
    VER_ID = 1,
    VER_NAME = 2,
    VER_SHORT = 3,
    VER_NUMBER = 4,
    VER_TOWN = 5,
    VER_CONTACT = 6,
    VER_ADDRESS = 7,
    VER_POSTCODE = 8,
    VER_ADDRESS_TOWN = 9,
    VER_PHONE = 10,
    VER_FAX = 11,
    VER_NATION = 12,
    VER_EMAIL = 13,
    VER_STATE = 14,
    VER_FEE = 15,
    VER_PAYMENT = 16,
    VER_POINTS = 17,
    VER_TYPE = 18,
    VER_ENTRY_TEXT = 19,
    VER_LOCKED = 21,
    VER_MAIL_ENTRY = 24,
    VER_CHARGE = 25,
    VER_PARTICIPANTS = 26,
    VER_SINGLES = 27,
    VER_RELAYS = 28,
    VER_CODE = 33,
    VER_SCORING_GROUP = 34,
};

// wkvgroup, the club groups (TBL_WKVGROUP)
enum : int {
    VGR_ID = 1,
    VGR_NAME = 2,
};

// wkperson, the athletes (TBL_WKPERSON)
enum : int {
    PER_ID = 1,
    PER_CLUB = 2,
    PER_LAST_NAME = 3,
    PER_FIRST_NAME = 4,
    PER_GENDER = 5,
    PER_BIRTH_YEAR = 6,
    PER_ZUS1 = 7,
    PER_ZUS2 = 8,
    PER_ZUS3 = 9,
    PER_STARTS = 10,
    PER_RELAY = 11,
    PER_NUMBER = 12,
    PER_NATION = 13,
    PER_VAL1 = 14,
    PER_VAL2 = 15,
    PER_ID_GROUP = 16,
    PER_SCORING_GROUP = 17,
    PER_CLASS = 18,
    PER_CLASS_BREAST = 19,
    PER_CLASS_MEDLEY = 20,
    PER_CLASS_EXCEPTIONS = 21,
    PER_RESULTS = 22,
    PER_IS_YOUNG = 23,
    PER_DBS_ID = 24,
    PER_IPC_ID = 25,
    PER_VAL3 = 26,
    PER_VAL4 = 27,
};

// wkmeld, the entries (TBL_WKMELD)
enum : int {
    MEL_ID = 1,
    MEL_CLUB = 2,
    MEL_PERSON = 3,
    MEL_EVENT = 4,
    MEL_TIME = 5,
    MEL_CHECK = 6,
    MEL_PROOF_TIME = 7,
    MEL_PROOF_OK = 8,
    MEL_SCORING_GROUP = 9,
    MEL_PROOF_POINTS = 10,
};

// wkkari, the judges (TBL_WKKARI)
enum : int {
    KGR_SESSION = 1,
    KGR_TYPE = 2,
    KGR_NUMBER = 3,
    KGR_GENDER = 4,
    KGR_NAME = 5,
    KGR_CLUB = 6,
};

// w<key>r, the heats and results of an event (wkallres: of every event) (TBL_WR)
enum : int {
    RES_ID = 1,
    RES_CLUB = 2,
    RES_PERSON = 3,
    RES_ENTRY_TIME = 4,
    RES_HEAT = 5,
    RES_LANE = 6,
    RES_TIME = 7,
    RES_ZE = 8,
    RES_TYPE = 9,
    RES_DQ_REMARK = 10,
    RES_EVENT = 11,
    RES_BIRTH_YEAR = 12,
    RES_GENDER = 13,
    RES_AGE = 14,
    RES_INFO = 15,
    RES_BACKUP = 16,
    RES_REACTION = 17,
    RES_SCORING_GROUP = 18,
    RES_MAX_POINT = 19,
    RES_TIME50 = 20,
    RES_PAD = 21,
    RES_DQ_STATE = 22,
    RES_ENM_OK = 23,
};
// The RES_HEAT of the entries that seeding set aside as withdrawn; no
// heat: from it on nothing holds swimmers that start.
constexpr int16_t kWithdrawnHeat = 9990;

// w<key>m, the entry list of an event (TBL_WM)
enum : int {
    MLI_TIME = 1,
    MLI_CLUB = 2,
    MLI_PERSON = 3,
    MLI_INFO = 4,
    MLI_PLACE = 5,
    MLI_HEAT = 6,
    MLI_AGE_GROUP = 7,
    MLI_SCORING_GROUP = 8,
    MLI_POINTS = 9,
};

// w<key>z, the split times of an event (TBL_WZ)
enum : int {
    RZW_RESULT = 1,
    RZW_NUMBER = 2,
    RZW_TIME = 3,
    RZW_DIFF = 4,
    RZW_CLUB = 5,
    RZW_PERSON = 6,
    RZW_TIME2 = 7,
    RZW_EVENT = 8,
    RZW_HEAT = 9,
    RZW_LANE = 10,
    RZW_TIME50 = 11,
    RZW_RECORD = 12,
};

// wkbemdq, the disqualification remarks (TBL_WKBEMDQ)
enum : int {
    BEM_ID = 1,
    BEM_TIME = 2,
    BEM_TEXT = 3,
};

// w<key>n, the withdrawals of an event (TBL_WN)
enum : int {
    NA_CLUB = 1,
    NA_PERSON = 2,
    NA_TYPE = 3,
};

// wkkorrek, the corrections (TBL_WKKORREK)
enum : int {
    KORREK_EVENT = 1,
    KORREK_AGE_GROUP = 2,
    KORREK_OUT = 3,
};

// wkstart, the start list of the meet (TBL_WKSTART)
enum : int {
    START_KEY = 1,
    START_INDEX = 2,
    START_CLUB = 3,
    START_PERSON = 4,
    START_TYPE = 5,
};

// w<key>p, the protocol of an event (wkallpro: of every event) (TBL_WP)
enum : int {
    PRO_EVENT = 1,
    PRO_RES = 2,
    PRO_CLUB = 3,
    PRO_PERSON = 4,
    PRO_AGE_GROUP = 5,
    PRO_TYPE = 6,
    PRO_ZE = 7,
    PRO_TIME = 8,
    PRO_DQ_REMARK = 9,
    PRO_HEAT = 10,
    PRO_LANE = 11,
    PRO_ENM = 12,
    PRO_NO_RZ = 13,
    PRO_PLACE = 14,
    PRO_MAX_PLACE = 15,
    PRO_PLACE_OPEN = 16,
    PRO_POINT = 17,
    PRO_AGE = 18,
    PRO_MS_POINT = 19,
    PRO_GENDER = 20,
    PRO_EVENT_GENDER = 21,
    PRO_CERTIFICATE = 22,
    PRO_CERTIFICATE_OUT = 23,
    PRO_RECORD = 24,
    PRO_IN_KW = 25,
    PRO_RT = 26,
    PRO_50M = 27,
    PRO_VAL1 = 28, // to PRO_VAL1 + 4
    PRO_GROUP = 33,
    PRO_MED1 = 34, // to PRO_MED1 + 3
    PRO_DQ_STATE = 38,
    PRO_WER = 39,
    PRO_RUDO = 40,
};

// wkallzw, the split times of the meet (TBL_WKALLZW)
enum : int {
    ZW_EVENT = 1, // the event key
    ZW_EVENT_NO = 2,
    ZW_ROUND = 3,
    ZW_PLACE = 4,
    ZW_TEAM = 5,
    ZW_TEAM_PERSON = 6,
    ZW_RELAY_PERSON = 7,
    ZW_NUMBER = 8,
    ZW_TIME = 9,
    ZW_AGE_GROUP = 10,
    ZW_SCORING = 11,
};

// wkallmed, the medal table (TBL_WKALLMED)
enum : int {
    MED_TYPE = 1,
    MED_GENDER = 2,
    MED_CLUB = 3,
    MED_PERSON = 4,
    MED_PLACE = 5,
    MED_COUNT = 6,
};

// defprt, the print fonts (TBL_DEFPRT)
enum : int {
    PRT_FACE = 1,
    PRT_HEIGHT = 2,
    PRT_ITALIC = 7,
};

// urksel, the certificate layouts (TBL_URKSEL)
enum : int {
    URKSEL_ID = 1,
    URKSEL_NAME = 2,
    URKSEL_LEFT = 3,
    URKSEL_TOP = 4,
    URKSEL_WIDTH = 5,
    URKSEL_HEIGHT = 6,
};

// urkdef, the fields of the certificate layouts (TBL_URKDEF); fields 1 to 14
// are a print-font row as in defprt
enum : int {
    URKDEF_FACE = 1,
    URKDEF_HEIGHT = 2,
    URKDEF_WEIGHT = 6,
    URKDEF_OUT_PRECISION = 11,
    URKDEF_CLIP_PRECISION = 12,
    URKDEF_QUALITY = 13,
    URKDEF_PITCH_AND_FAMILY = 14,
    URKDEF_LAYOUT = 15,
    URKDEF_X = 16,
    URKDEF_Y = 17,
    URKDEF_DX = 18,
    URKDEF_DY = 19,
    URKDEF_FORMAT = 20,
    URKDEF_TEXT = 21,
};

// wkrecord, the records set at the meet (TBL_WKRECORD)
enum : int {
    WREC_TEAM = 6,
    WREC_ATHLETE = 7,
};

// pkt_<system> (TBL_PKT) and pkt_dbs (TBL_PKT_DBS), the points tables
enum : int {
    PKT_FIELD_INDEX = 1,
    PKT_FIELD_CODE = 2,
    PKT_FIELD_OFFEN = 3, // column 0 of a base-time row; column c is field 3 + c
    PKT_FIELD_SKAB = 18, // pkt_dbs: sport class AB
};

// rectyp, the record lists (TBL_RECTYP)
enum : int {
    RECD_INDEX = 1,
    RECD_INFO = 2,
    RECD_TEXT = 3,
    RECD_ORDER = 4,
    RECD_SHOW = 5,
    RECD_NATION = 6,
    RECD_TYPE = 7,
    RECD_LV = 8,
};

// rec_<key>, the records of a list (TBL_REC; TBL_REC_SHORT without the splits)
enum : int {
    REC_INDEX = 1,
    REC_TYPE = 2,
    REC_AGE = 3,
    REC_LANE = 4,
    REC_GENDER = 5,
    REC_RELAY = 6,
    REC_LENGTH = 7,
    REC_STROKE = 8,
    REC_TIME = 9,
    REC_NAME = 10,
    REC_BIRTH_YEAR = 11,
    REC_TEAM = 12,
    REC_NATION = 13,
    REC_DATE = 14,
    REC_TOWN = 15,
    REC_COUNTRY = 16, // TBL_REC only
    REC_SPLITS = 17,  // TBL_REC only
};
