/*
 * Hands out small integer handles for GDI objects and decides when a slot may be reused. Each
 * lookup goes through slotOf, which compares the whole handle with the one the slot would give
 * now, so a handle from before a release misses. Pens, brushes and fonts carry a count of
 * selections; deleting one that is still selected only marks it, and the last deselection releases
 * it. Nothing here takes the mutex: callers hold it across the call and for as long as they use a
 * returned pointer.
 */
#include "gdi/HandleTable.h"

namespace vl {

namespace {

// The highest slot is 0xFFFE, whose number 0xFFFF still fits the low 16 bits.
constexpr std::uint32_t slotLimit = 0xFFFF;
constexpr std::uint16_t generationMask = 0x7FFF; // keeps every handle below 2^31

std::uint32_t handleFor(std::uint32_t slot, std::uint16_t generation) {
    // Slot 4 in generation 2 gives 0x00020005. The plus one keeps 0 free to mean no handle.
    return static_cast<std::uint32_t>(generation) << 16 | (slot + 1);
}

GdiObject stockPen(int style, COLORREF colour) {
    GdiObject pen;
    pen.kind = ObjectKind::Pen;
    pen.stock = true;
    pen.penStyle = style;
    pen.colour = colour;
    return pen;
}

GdiObject stockBrush(COLORREF colour, bool hollow) {
    GdiObject brush;
    brush.kind = ObjectKind::Brush;
    brush.stock = true;
    brush.colour = colour;
    brush.hollow = hollow;
    return brush;
}

} // namespace

HandleTable& HandleTable::instance() {
    static HandleTable table;
    return table;
}

HandleTable::HandleTable() {
    stock[WHITE_BRUSH] = add(stockBrush(RGB(255, 255, 255), false));
    stock[BLACK_BRUSH] = add(stockBrush(RGB(0, 0, 0), false));
    stock[NULL_BRUSH] = add(stockBrush(RGB(0, 0, 0), true));
    stock[WHITE_PEN] = add(stockPen(PS_SOLID, RGB(255, 255, 255)));
    stock[BLACK_PEN] = add(stockPen(PS_SOLID, RGB(0, 0, 0)));
    stock[NULL_PEN] = add(stockPen(PS_NULL, RGB(0, 0, 0)));
    GdiObject font;
    font.kind = ObjectKind::Font;
    font.stock = true;
    stock[SYSTEM_FONT] = add(font);
}

std::uint32_t HandleTable::add(const GdiObject& object) {
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        // The slot that has been free longest goes first, which delays the return of any one
        // slot's generation.
        slot = freeSlots.front();
        freeSlots.pop_front();
    } else {
        if (slots.size() >= slotLimit) return 0;
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    // The generation belongs to the slot, not the object: the copy below would overwrite it and
    // could make old handles match again.
    const std::uint16_t generation = slots[slot].generation;
    slots[slot] = object;
    slots[slot].generation = generation;
    return handleFor(slot, generation);
}

GdiObject* HandleTable::slotOf(std::uint32_t handle) {
    const std::uint32_t number = handle & 0xFFFF;
    if (number == 0 || number > slots.size()) return nullptr;
    GdiObject& object = slots[number - 1];
    if (object.kind == ObjectKind::Free || handleFor(number - 1, object.generation) != handle) return nullptr;
    return &object;
}

GdiObject* HandleTable::find(std::uint32_t handle, ObjectKind kind) {
    GdiObject* object = slotOf(handle);
    return object && object->kind == kind ? object : nullptr;
}

GdiObject* HandleTable::findDrawingObject(std::uint32_t handle) {
    GdiObject* object = slotOf(handle);
    if (!object || object->kind == ObjectKind::DeviceContext) return nullptr;
    return object;
}

std::uint32_t HandleTable::stockObject(int which) const {
    // Numbers in range that the constructor leaves unset answer 0 as well.
    if (which < 0 || which > SYSTEM_FONT) return 0;
    return stock[which];
}

void HandleTable::selected(std::uint32_t handle) {
    if (GdiObject* object = findDrawingObject(handle)) ++object->selections;
}

void HandleTable::deselected(std::uint32_t handle) {
    GdiObject* object = findDrawingObject(handle);
    if (!object) return;
    if (object->selections > 0) --object->selections;
    if (object->deletePending && object->selections == 0) release(handle);
}

bool HandleTable::remove(std::uint32_t handle) {
    GdiObject* object = findDrawingObject(handle);
    // A second delete while the first is pending fails; a stock object reports success but stays.
    if (!object || object->deletePending) return false;
    if (object->stock) return true;
    if (object->selections > 0) {
        object->deletePending = true;
        return true;
    }
    release(handle);
    return true;
}

bool HandleTable::removeDeviceContext(std::uint32_t handle) {
    GdiObject* dc = find(handle, ObjectKind::DeviceContext);
    if (!dc) return false;
    // Copied because release resets the slot, selected handles included. Deselecting may in turn
    // release objects that were waiting for this context.
    const DeviceState state = dc->dc;
    release(handle);
    deselected(state.pen);
    deselected(state.brush);
    deselected(state.font);
    return true;
}

// Expects a handle already found live, as the slot is not checked here. Generation 0x7FFF is
// followed by 0.
void HandleTable::release(std::uint32_t handle) {
    const std::uint32_t slot = (handle & 0xFFFF) - 1;
    GdiObject& object = slots[slot];
    const std::uint16_t next = static_cast<std::uint16_t>((object.generation + 1) & generationMask);
    object = GdiObject{};
    object.generation = next;
    freeSlots.push_back(slot);
}

int HandleTable::liveDrawingObjects() const {
    int count = 0;
    for (const GdiObject& object : slots)
        if (object.kind != ObjectKind::Free && object.kind != ObjectKind::DeviceContext && !object.stock)
            ++count;
    return count;
}

} // namespace vl
