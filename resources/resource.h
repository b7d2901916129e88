// Ids of resources, controls and commands, shared by the resource script and
// the code.
#pragma once

#define IDI_TAVENA 100
#define IDM_MAIN 101
#define IDA_MAIN 102
