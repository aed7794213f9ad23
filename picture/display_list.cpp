/*
 * Looks up an item by role; the pointer lasts until Items reallocates.
 */
#include "picture/display_list.h"

const TPictureItem* TDisplayList::Find(const std::string& role) const {
    for (const TPictureItem& item : Items) {
        if (item.Role == role) {
            return &item;
        }
    }
    return nullptr;
}
