// Field numbers (1-based, as in the layouts of db/dbschema.cpp) of the person, club and entry
// tables, for the caches that read them.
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
