// The footer messages shown in the message box.
#pragma once

#include <string_view>

inline constexpr std::string_view start_message =
    "  P R E S S   A N Y   K E Y   TO   S T A R T   P R O G R A M";
inline constexpr std::string_view continue_prompt = "PRESS ANY KEY TO CONTINUE";
inline constexpr std::string_view return_prompt = "PRESS ANY KEY TO RETURN TO MENU";
inline constexpr std::string_view end_of_chapter_prompt = "END OF CHAPTER V (SUMMARY)";
inline constexpr std::string_view retry_message = "P L E A S E  T R Y  A G A I N";
