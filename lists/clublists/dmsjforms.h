// The youth team-championship forms (list 15340): one entry and result
// sheet per team of a youth team-championship meet, filled with the club's
// data, the team's swimmers and its relay results, drawn in millimetres on
// an A4 portrait page. The teams come from the combined rankings: a ranking
// of the meet holds its team rows and, behind them, each swim of each team.
// The forms are drawn for printing and preview only: in the file exports
// nothing is written.
#pragma once

#include "lists/core/listcontext.h"

#include <cstdint>

// Builds one page per team of every combined ranking with rows, pages
// numbered from 1. 1 when a form was built; 0 without a combined-ranking
// definition or without any team (ctx.emptyReason says so), or in the file
// exports.
int dmsjBuildForms(ListContext& ctx, const void* options);

// The builder of list 15340; 0 for another list.
int listBuildDmsjForms(ListContext& ctx, const void* options);
