// File functions that exist only in the win tree. See files.h.
#pragma once

// The volume label of the drive's root "%c:\" into buffer (at most size - 1
// characters; the system's labels have up to 15). 1, or an empty text and 0
// when the drive has no volume information.
int fileVolumeLabel(char drive, char* buffer, int size);
