#pragma once
// Shows the busy cursor for the life of the object and puts the previous cursor back afterwards.

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool shown_ = false;
};
