// Shared by the files of the event list: the field numbers of the tables.
#pragma once

#include "data/events/eventlist.h"
#include "db/tablefields.h"
