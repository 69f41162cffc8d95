/*
 * Merges what a publish did into a manifest in a fixed order. It first clears the pending entries
 * the publish announced and deletes the files it removed. Then it records the files it uploaded or
 * found, adds the uploads still in doubt, and finally takes fresher server data for files whose
 * content is unchanged.
 */
#include "site/publish_outcome.h"

PublishManifest applyOutcome(PublishManifest manifest, const PublishOutcome &outcome)
{
    for (auto announced = outcome.announced.cbegin(); announced != outcome.announced.cend();
         ++announced) {
        // Removed only on an exact match, so a different announcement by another publish for the
        // same path stays.
        if (manifest.pending.value(announced.key()) == *announced)
            manifest.pending.remove(announced.key());
    }
    for (const QString &path : outcome.deleted) {
        manifest.files.remove(path);
        manifest.pending.remove(path);
    }
    for (auto recorded = outcome.recorded.cbegin(); recorded != outcome.recorded.cend();
         ++recorded) {
        manifest.files.insert(recorded.key(), *recorded);
        // The pending entry goes only when the hash recorded is the one that was pending.
        if (manifest.pending.value(recorded.key()).hash == recorded->hash)
            manifest.pending.remove(recorded.key());
    }
    // After the steps above, so an uncertain upload stays pending even where one of them cleared
    // its path.
    for (auto uncertain = outcome.uncertain.cbegin(); uncertain != outcome.uncertain.cend();
         ++uncertain)
        manifest.pending.insert(uncertain.key(), *uncertain);
    for (auto refreshed = outcome.refreshed.cbegin(); refreshed != outcome.refreshed.cend();
         ++refreshed) {
        const auto file = manifest.files.find(refreshed.key());
        // Only where the manifest still holds the same content; a file another publish replaced
        // keeps its entry.
        if (file != manifest.files.end() && file->hash == refreshed->hash)
            *file = *refreshed;
    }
    return manifest;
}
