// A few users with characters standing in the office, without the rest
// of the model: the tests of the path finder and the walker use them.
#pragma once
#include <cstring>
#include <vector>

#include "model/enterprise.h"
#include "model/user.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/entity_list.h"
#include "office/office_layout.h"

// Puts its own zeroed users and characters, paired by index, in place of the Enterprise user
// table, and the destructor puts the saved table back. Nested instances must end in reverse order
// of creation, since each restores what it found.
struct FakeUsers {
    std::vector<User> users;
    std::vector<Character> characters;
    User *savedUsers;
    int32_t savedTotal;
    IDSet *savedIds;
    // Both vectors must keep this size: Enterprise.users and each user's character pointer point
    // into their storage, which growth could move.
    explicit FakeUsers(int n) : users(n), characters(n)
    {
        savedUsers = Enterprise.users;
        savedTotal = Enterprise.totalUsers;
        savedIds = Enterprise.userIds;
        Enterprise.userIds = nullptr;
        Enterprise.users = users.data();
        Enterprise.totalUsers = n;
        for (int i = 0; i < n; i++) {
            memset((void *)&users[i], 0, sizeof(User));
            memset((void *)&characters[i], 0, sizeof(Character));
            users[i].exists = 1;
            users[i].DaysTillAvailable = -1;
            users[i].character = &characters[i];
            characters[i].isCharacter = 1;
            characters[i].userId = i;
            // Value-initialised after the memset, so default member values that AnimState declares
            // replace the zero bytes.
            AnimState *s = CharacterAnimState(&characters[i]);
            *s = AnimState{};
            s->step = 1;
            s->clip = -1;
            s->mode = ANIM_MODE_IDLE;
        }
    }
    ~FakeUsers()
    {
        // Runs while the characters still exist; the vectors are destroyed only after this body.
        for (Character &c : characters) {
            CharacterFreeSpeech(&c);
            EntityFreeHintText(&c);
        }
        Enterprise.users = savedUsers;
        Enterprise.totalUsers = savedTotal;
        Enterprise.userIds = savedIds;
    }
    AnimState *anim(int i) { return CharacterAnimState(&characters[i]); }
    void place(int i, int cellX, int cellY)
    {
        // The floor plane is position[0] and position[2]; position[1] is left as it was.
        characters[i].position[0] = CellToWorld(cellX);
        characters[i].position[2] = CellToWorld(cellY);
    }
};

