/*
 * Fixes the on-disk and preference names that stored table data is looked up by, so a changed
 * value leaves existing files, collections or keys behind under the old name.
 */
#pragma once
// File, folder and collection names of the two table databases.

#include <string_view>

namespace cb::tables {

// Needs no instance: every member is a compile-time view of a string literal and stays valid for
// the whole run of the program.
struct DBSpecInfoConst {
    static constexpr std::string_view DBSpecFileName = "specdata";
    static constexpr std::string_view DBStreamingCopySubDir = "streaming";
    static constexpr std::string_view CollectionSpecName = "specinfo";
    static constexpr std::string_view CollectionSpecBinaryName = "specbinary";
    static constexpr std::string_view CollectionSpecGameMsgPackName = "specgamemsgpackinfo";
    static constexpr std::string_view CollectionSpecGameMsgPackBinaryName = "specgamemsgpackbinary";
    static constexpr std::string_view CollectionLevelName = "levelinfo";
    static constexpr std::string_view CollectionLevelBinaryName = "levelbinary";

    static constexpr std::string_view DBRuntimeFileName = "rt_specdata";
    // Same text as DBSpecFileName, but used as a folder: RuntimeDbLoader::FilePath puts it in
    // front of DBRuntimeFileName.
    static constexpr std::string_view DBRuntimeSubDir = "specdata";
    static constexpr std::string_view CollectionRtSpecInfo = "rt_spec_info";
    static constexpr std::string_view CollectionRtSpecBinary = "rt_spec_binary";
    static constexpr std::string_view CollectionRtSpecExperimentInfo = "rt_spec_experiment_info";
    static constexpr std::string_view CollectionRtSpecExperimentBinary = "rt_spec_experiment_binary";
    static constexpr std::string_view CollectionRtLevelInfo = "rt_level_info";
    static constexpr std::string_view CollectionRtLevelData = "rt_level_data";

    // Device preference holding the app version of the last good copy of the shipped file.
    static constexpr std::string_view CopiedVersionKeyPrefix = "SpecDbCopiedVersion_";
    // Must differ from CopiedVersionKeyPrefix, or the same suffix would put both values under one
    // key.
    static constexpr std::string_view CopiedDigestKeyPrefix = "SpecDbCopiedDigest_";
};

}  // namespace cb::tables
