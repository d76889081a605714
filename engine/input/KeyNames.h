/*
 * Gives each real key a fixed text name through the shared enum-name table, so a key can be stored
 * as text and not as its number.
 */
#pragma once
// The keys by name, for files that must outlive a reordering of KeyCode (recordings).
#include "base/EnumNames.h"
#include "engine/input/Input.h"

// None and Count have no row, as neither is a key. A key added to KeyCode needs a row here before
// it has a name.
template <>
struct base::EnumTable<engine::KeyCode> {
    using K = engine::KeyCode;
    // Each row names its enumerator, so row order need not follow the enum. Digits drop the
    // prefix: Alpha7 is "7", while F7 stays "F7". Changing a string changes what stored files must
    // contain.
    static constexpr std::pair<K, std::string_view> entries[] = {
        {K::Escape, "Escape"}, {K::Space, "Space"}, {K::Return, "Return"}, {K::Backspace, "Backspace"},
        {K::Tab, "Tab"},       {K::Left, "Left"},   {K::Right, "Right"},   {K::Up, "Up"},
        {K::Down, "Down"},     {K::A, "A"},         {K::B, "B"},           {K::C, "C"},
        {K::D, "D"},           {K::E, "E"},         {K::F, "F"},           {K::G, "G"},
        {K::H, "H"},           {K::I, "I"},         {K::J, "J"},           {K::K, "K"},
        {K::L, "L"},           {K::M, "M"},         {K::N, "N"},           {K::O, "O"},
        {K::P, "P"},           {K::Q, "Q"},         {K::R, "R"},           {K::S, "S"},
        {K::T, "T"},           {K::U, "U"},         {K::V, "V"},           {K::W, "W"},
        {K::X, "X"},           {K::Y, "Y"},         {K::Z, "Z"},           {K::Alpha0, "0"},
        {K::Alpha1, "1"},      {K::Alpha2, "2"},    {K::Alpha3, "3"},      {K::Alpha4, "4"},
        {K::Alpha5, "5"},      {K::Alpha6, "6"},    {K::Alpha7, "7"},      {K::Alpha8, "8"},
        {K::Alpha9, "9"},      {K::F1, "F1"},       {K::F2, "F2"},         {K::F3, "F3"},
        {K::F4, "F4"},         {K::F5, "F5"},       {K::F6, "F6"},         {K::F7, "F7"},
        {K::F8, "F8"},         {K::F9, "F9"},       {K::F10, "F10"},       {K::F11, "F11"},
        {K::F12, "F12"}};
};
