/*
 * Gives code compile-time names for the asset folders, so a mistyped folder fails to compile
 * instead of failing at run time. The constants serve direct use, and kAll lists the same values
 * for code that has to walk through them. Everything is static and constexpr, so there is no state
 * and no set-up order, and the header can be included anywhere.
 */
#pragma once
// Names of the packaged asset folders: root folder, kind folder and subfolders joined by "_".
// Every constant's value is its own name.
#include <array>
#include <string_view>

class ResourceFolder {
  public:
    // The value is written by hand next to the name, so a rename must change both.
    static constexpr std::string_view Verezudi_AnimationClip_clipnew_animation =
        "Verezudi_AnimationClip_clipnew_animation";
    static constexpr std::string_view Verezudi_AnimationClip = "Verezudi_AnimationClip";
    static constexpr std::string_view Verezudi_Font = "Verezudi_Font";
    static constexpr std::string_view Verezudi_Prefabs_elementPrefab =
        "Verezudi_Prefabs_elementPrefab";
    static constexpr std::string_view Verezudi_Prefabs_other = "Verezudi_Prefabs_other";
    // This and the next constant differ by one letter and are two separate folders in the list;
    // neither stands in for the other.
    static constexpr std::string_view Verezudi_Prefabs_particl = "Verezudi_Prefabs_particl";
    static constexpr std::string_view Verezudi_Prefabs_particle = "Verezudi_Prefabs_particle";
    static constexpr std::string_view Verezudi_Prefabs_SkeletonPrefab =
        "Verezudi_Prefabs_SkeletonPrefab";
    static constexpr std::string_view Verezudi_Prefabs_Ui_guidePrefab =
        "Verezudi_Prefabs_Ui_guidePrefab";
    static constexpr std::string_view Verezudi_Prefabs_Ui = "Verezudi_Prefabs_Ui";
    // This value is also the beginning of the longer Prefabs names above, so folder names have to
    // be compared whole, not by prefix.
    static constexpr std::string_view Verezudi_Prefabs = "Verezudi_Prefabs";
    static constexpr std::string_view Verezudi_DataAsset_Config = "Verezudi_DataAsset_Config";
    static constexpr std::string_view Verezudi_DataAsset_Excel = "Verezudi_DataAsset_Excel";
    static constexpr std::string_view Verezudi_DataAsset = "Verezudi_DataAsset";
    static constexpr std::string_view Verezudi_TextAsset = "Verezudi_TextAsset";

    // The array takes its size from the initialisers, 15 here. Nothing ties it to the constants
    // above, so a new folder must be added in both places or walks over kAll miss it. A subfolder
    // stands before its parent, as Verezudi_Prefabs_Ui_guidePrefab does before
    // Verezudi_Prefabs_Ui.
    static constexpr std::array kAll{
        Verezudi_AnimationClip_clipnew_animation,
        Verezudi_AnimationClip,
        Verezudi_Font,
        Verezudi_Prefabs_elementPrefab,
        Verezudi_Prefabs_other,
        Verezudi_Prefabs_particl,
        Verezudi_Prefabs_particle,
        Verezudi_Prefabs_SkeletonPrefab,
        Verezudi_Prefabs_Ui_guidePrefab,
        Verezudi_Prefabs_Ui,
        Verezudi_Prefabs,
        Verezudi_DataAsset_Config,
        Verezudi_DataAsset_Excel,
        Verezudi_DataAsset,
        Verezudi_TextAsset,
    };
};
