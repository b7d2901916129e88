// The commands of the club lists, the team-championship forms and the medal
// table: the club result lists (15500, 15510) and the overviews of all clubs
// (15520, 15525) run directly; 15605 to 15635 open the club-list dialog,
// 15330, 15340 and 15540 their form dialogs.
#pragma once

// Adds the rows to the command table and installs the list builders.
void cmdRegisterClubLists();
