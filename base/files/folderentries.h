// One listing of a folder for a clean-up that looks for several kinds of
// files in it (the leftovers of a stopped run in a meet folder): the folder
// is listed once and every question is answered from that listing, with
// the wildcards and the name rules of base/files/files.h.
#pragma once

#include <string>
#include <vector>

// The folder is listed when the listing is made, and every question is
// answered from that listing, so that the clean-up asks the system once
// instead of once per kind. Its answers are those of the
// functions it stands for at the moment of the listing; files that another
// step puts into the folder afterwards are seen after relist. Deleting
// through it drops the names from the listing.
class FolderEntries {
  public:
    // Lists the folder (a missing folder lists nothing).
    explicit FolderEntries(const char* folder);
    // Lists the folder again.
    void relist();
    // The ordinary files that fileEnumerate delivers for the folder and
    // the wildcards (separated by ';'), names of 50 characters or more
    // included, sorted as fileEnumerate delivers them.
    std::vector<std::string> files(const char* wildcards) const;
    // The sub-folders, as pathListFolders gives them.
    std::vector<std::string> folders() const;
    // Whether the folder holds an entry of that name (a file or a folder,
    // hidden and of the system too), found as the file system finds a name.
    bool holds(const char* name) const;
    // fileDeleteMatching of the patterns (separated by ',' or ';', without
    // folders) in the folder: the number of files deleted.
    int deleteMatching(const char* patterns);
    // fileDelete of the name in the folder when the listing holds it: 1
    // when it was deleted, else 0 (a name that is not there costs nothing).
    int deleteName(const char* name);

  private:
    struct Entry {
        std::string name;
        std::string folded; // fileFoldName
        bool file;          // listed by fileEnumerate
        bool folder;        // listed by pathListFolders
    };
    std::string folder_;         // as given: "" is the current directory
    std::vector<Entry> entries_; // sorted as fileEnumerate delivers
};
