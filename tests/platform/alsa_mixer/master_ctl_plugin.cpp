// An ALSA external control plugin for the mixer adapter's tests: a card without hardware
// whose elements live in a state file (ctl_state.h), named by the configuration:
//
//     ctl_type.spindlotest { lib "/path/to/this/module.so" }
//     ctl.default { type spindlotest state "/path/to/file" }

#include "ctl_state.h"

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

namespace {

// State behind one open control handle. ext is the part alsa-lib works with, and its private_data
// points back to this object. Keys are indexes into state.elements, so they hold only as long as
// the file keeps its elements in the same order.
struct Plugin {
    snd_ctl_ext_t ext{};
    std::string path;
    CtlState state;
    unsigned seenGeneration = 0;
    std::deque<std::string> pendingEvents;

    // Replaces the whole in-memory state from the file, so pointers into state.elements from
    // before the call are dead.
    bool reload() { return ReadCtlState(path, state); }
};

Plugin* Of(snd_ctl_ext_t* ext) {
    return static_cast<Plugin*>(ext->private_data);
}

// The bounds check also turns down SND_CTL_EXT_KEY_NOT_FOUND, which is the largest key value. The
// pointer lasts until the next reload.
const CtlElement* ElementAt(Plugin* p, snd_ctl_ext_key_t key) {
    return key < p->state.elements.size() ? &p->state.elements[key] : nullptr;
}

// Frees the object that ext itself is part of, so nothing may touch ext afterwards.
void Close(snd_ctl_ext_t* ext) {
    delete Of(ext);
}

int ElemCount(snd_ctl_ext_t* ext) {
    Plugin* p = Of(ext);
    return p->reload() ? static_cast<int>(p->state.elements.size()) : -EIO;
}

// Works on the state that ElemCount loaded and does not reload, so the offsets of one listing
// refer to one snapshot.
int ElemList(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id) {
    Plugin* p = Of(ext);
    if (offset >= p->state.elements.size())
        return -EINVAL;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, p->state.elements[offset].name.c_str());
    return 0;
}

// A numid counts from 1 while keys count from 0, so numid 2 gives key 1. With numid 0, or one past
// the end, the name decides.
snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
    Plugin* p = Of(ext);
    const unsigned numid = snd_ctl_elem_id_get_numid(id);
    if (numid > 0 && numid <= p->state.elements.size())
        return numid - 1;
    const char* name = snd_ctl_elem_id_get_name(id);
    for (size_t i = 0; i < p->state.elements.size(); ++i) {
        if (p->state.elements[i].name == name)
            return i;
    }
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc,
                 unsigned int* count) {
    Plugin* p = Of(ext);
    if (!p->reload())
        return -EIO;
    const CtlElement* e = ElementAt(p, key);
    if (!e)
        return -ENOENT;
    *type = e->isBool ? SND_CTL_ELEM_TYPE_BOOLEAN : SND_CTL_ELEM_TYPE_INTEGER;
    *acc =
        (e->flags & CtlElement::ReadOnly) ? SND_CTL_EXT_ACCESS_READ : SND_CTL_EXT_ACCESS_READWRITE;
    // Inactive is added on top of the read or write access, so an element can be both read-only
    // and inactive.
    if (e->flags & CtlElement::Inactive)
        *acc |= SND_CTL_EXT_ACCESS_INACTIVE;
    *count = static_cast<unsigned int>(e->values.size());
    return 0;
}

int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep) {
    const CtlElement* e = ElementAt(Of(ext), key);
    if (!e)
        return -ENOENT;
    *imin = e->min;
    *imax = e->max;
    *istep = 1;
    return 0;
}

int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    Plugin* p = Of(ext);
    if (!p->reload())
        return -EIO;
    const CtlElement* e = ElementAt(p, key);
    if (!e)
        return -ENOENT;
    // The caller's buffer must have room for as many values as GetAttribute reported for this key.
    for (size_t i = 0; i < e->values.size(); ++i)
        value[i] = e->values[i];
    return 0;
}

// Reloads first, so that a change another program made to a different element is not overwritten
// with old values. Returns 1 when a value changed, 0 when all were equal already, or a negative
// error.
int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    Plugin* p = Of(ext);
    if (!p->reload())
        return -EIO;
    if (key >= p->state.elements.size())
        return -ENOENT;
    CtlElement& e = p->state.elements[key];
    if (e.flags & CtlElement::ReadOnly)
        return -EPERM;
    bool changed = false;
    for (size_t i = 0; i < e.values.size(); ++i) {
        // A value out of range fails the whole write. Earlier channels may already be changed in
        // memory by then, but the file is not written, and the next reload brings its values back.
        if (value[i] < e.min || value[i] > e.max)
            return -EINVAL;
        changed = changed || e.values[i] != value[i];
        e.values[i] = value[i];
    }
    // The generation is written back as it was read, so the plugin's own writes do not come back
    // as events from ReadEvent.
    return WriteCtlState(p->path, p->state) ? (changed ? 1 : 0) : -EIO;
}

// Nothing to switch on or off: ReadEvent compares generations whether or not anyone has
// subscribed.
void SubscribeEvents(snd_ctl_ext_t*, int) {}

// A change behind the plugin's back reports every element as changed, one per call.
int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) {
    Plugin* p = Of(ext);
    // The file is looked at only once the queue is empty. With two elements and the generation
    // going from 0 to 1, two calls return 1 each and the third returns -EAGAIN.
    if (p->pendingEvents.empty() && p->reload() && p->state.generation != p->seenGeneration) {
        p->seenGeneration = p->state.generation;
        for (const CtlElement& e : p->state.elements)
            p->pendingEvents.push_back(e.name);
    }
    if (p->pendingEvents.empty())
        return -EAGAIN;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, p->pendingEvents.front().c_str());
    p->pendingEvents.pop_front();
    *mask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
}

// GetAttribute reports only boolean and integer elements, and alsa-lib sends both through the
// integer callbacks, so those for other types stay null. The table is static because each open
// handle keeps pointing at it.
const snd_ctl_ext_callback_t kCallbacks = {
    .close = Close,
    .elem_count = ElemCount,
    .elem_list = ElemList,
    .find_elem = FindElem,
    .free_key = nullptr,
    .get_attribute = GetAttribute,
    .get_integer_info = GetIntegerInfo,
    .get_integer64_info = nullptr,
    .get_enumerated_info = nullptr,
    .get_enumerated_name = nullptr,
    .read_integer = ReadInteger,
    .read_integer64 = nullptr,
    .read_enumerated = nullptr,
    .read_bytes = nullptr,
    .read_iec958 = nullptr,
    .write_integer = WriteInteger,
    .write_integer64 = nullptr,
    .write_enumerated = nullptr,
    .write_bytes = nullptr,
    .write_iec958 = nullptr,
    .subscribe_events = SubscribeEvents,
    .read_event = ReadEvent,
    .poll_descriptors_count = nullptr,
    .poll_descriptors = nullptr,
    .poll_revents = nullptr,
};

void CopyName(char* to, size_t size, const char* from) {
    // strncpy leaves out the terminating zero when the text fills the space, so the last byte is
    // set by hand. The size must be at least 1.
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

} // namespace

extern "C" {

// The macro declares the open function that alsa-lib looks up by the type name, along with its
// parameters handlep, root, conf, name and mode.
SND_CTL_PLUGIN_DEFINE_FUNC(spindlotest) {
    (void)root;
    std::string path;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* key = nullptr;
        if (snd_config_get_id(n, &key) < 0)
            continue;
        // Keys that any ALSA definition may carry; "type" is present in each card the tests
        // configure.
        if (std::strcmp(key, "comment") == 0 || std::strcmp(key, "type") == 0 ||
            std::strcmp(key, "hint") == 0)
            continue;
        const char* value = nullptr;
        // A "state" that is not a string falls through to the error below, like an unknown key.
        if (std::strcmp(key, "state") == 0 && snd_config_get_string(n, &value) >= 0) {
            path = value;
            continue;
        }
        SNDERR("Unknown field %s", key);
        return -EINVAL;
    }

    auto* p = new Plugin;
    p->path = path;
    if (path.empty() || !p->reload()) {
        delete p;
        return -ENODEV;
    }
    // Start from the generation found at opening, so that only later changes are reported.
    p->seenGeneration = p->state.generation;
    p->ext.version = SND_CTL_EXT_VERSION;
    p->ext.card_idx = 0;
    CopyName(p->ext.id, sizeof p->ext.id, "Spindlotest");
    CopyName(p->ext.driver, sizeof p->ext.driver, "spindlotest");
    CopyName(p->ext.name, sizeof p->ext.name, "Test master");
    CopyName(p->ext.longname, sizeof p->ext.longname, "Controls kept in a test's state file");
    CopyName(p->ext.mixername, sizeof p->ext.mixername, "Test master");
    // There is no descriptor to wait on; changes are found when ReadEvent is called.
    p->ext.poll_fd = -1;
    p->ext.callback = &kCallbacks;
    p->ext.private_data = p;

    const int err = snd_ctl_ext_create(&p->ext, name, mode);
    // Until the handle exists the object still belongs to this function. After success, Close
    // frees it.
    if (err < 0) {
        delete p;
        return err;
    }
    *handlep = p->ext.handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(spindlotest)
}
