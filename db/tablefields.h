// Field numbers (1-based, as in the layouts of db/dbschema.cpp) of the person, club and entry
// tables and of the per-event result and protocol tables, for the caches and queries that read
// them.
#pragma once

// wkperson
enum : int {
    PER_ID = 1,
    PER_CLUB = 2,
    PER_LAST_NAME = 3,
    PER_FIRST_NAME = 4,
    PER_GENDER = 5,
    PER_BIRTH_YEAR = 6,
    PER_STARTS = 10,
    PER_RELAY = 11,
    PER_NUMBER = 12,
    PER_NATION = 13,
    PER_SCORING_GROUP = 17,
    PER_CLASS = 18,
    PER_CLASS_BREAST = 19,
    PER_CLASS_MEDLEY = 20,
    PER_CLASS_EXCEPTIONS = 21,
    PER_DBS_ID = 24,
    PER_IPC_ID = 25,
};

// wkverein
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

// wkmeld
enum : int {
    MEL_ID = 1,
    MEL_CLUB = 2,
    MEL_PERSON = 3,
    MEL_EVENT = 4,
    MEL_TIME = 5,
    MEL_CHECK = 6,
};

// w<key>r, the heats and results of an event (wkallres: of every event)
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

// w<key>p, the protocol of an event (wkallpro: of every event)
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
