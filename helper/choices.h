// The items of the pages' choices, each enum in the order its choice lists them, Count last: the pages
// fill their choices from these and the writers switch on them, so an item moved in one place and not
// in the other fails to build or fails a test. A page record holds a selection as the choice reports
// it, converted with ChoiceItem: a number outside the items (NoSelection where nothing is selected)
// passes through, and each writer answers it as it always has.
#pragma once

#include <cstddef>

// "Control type" ("DiscrCtrls").
enum class ControlType { Empty, Spdt, CyclicSpst, Spst, Encoder, Count };
// "Data[Offset] type", on "DiscrCtrls", "NumCtrls" and "Indication" alike.
enum class DataType { Integer, UnsignedInteger, Float, String, Count };
// "Data[Offset] size", in bytes.
enum class DataSize { Bytes1, Bytes2, Bytes4, Bytes8, Count };
// "Encoding".
enum class Encoding { Normal, Bcd, Count };
// The radio box "Cycling options" ("DiscrCtrls").
enum class Cycling { Loop, Limits, Count };
// "Indication type" ("Indication"): also what the test data of the poll timer's frames stands for.
enum class IndicationType { Numeric, Discrete, Count };
// "Dataref type" ("Axes").
enum class DatarefType { Empty, DatarefInt, DatarefFloat, ArrayInt, ArrayFloat, Count };
// "Axis" ("Axes"): the items "0" to "15" are the axis numbers themselves.
constexpr int AxisCount = 16;

// What a choice reports while no item is selected (the toolkit's wxNOT_FOUND).
constexpr int NoSelection = -1;

// A selection as the item it names, and back; how many items a choice has.
template <class Item> constexpr Item ChoiceItem(int selection) {
    return static_cast<Item>(selection);
}
template <class Item> constexpr int ChoiceIndex(Item item) {
    return static_cast<int>(item);
}
template <class Item> constexpr size_t ChoiceCount() {
    return static_cast<size_t>(Item::Count);
}
