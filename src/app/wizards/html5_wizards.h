/*
 * Defines three dialogs over one frame template, each tied to its own fields struct, which its
 * compose override takes and returns as text. The path rows are held as raw pointers, null until
 * they are set, and the const accessors still hand them out as changeable widgets. Two of the
 * dialogs also override onOk, whose bool answer goes back to the caller.
 */
#pragma once
// The HTML5 menu's wizards: the page skeleton, video and audio, and the responsive image.
#include <array>

#include "app/insertion/wizard_frame.h"
#include "core/wizards/media_wizard.h"
#include "core/wizards/page_skeleton_wizard.h"
#include "core/wizards/responsive_image_wizard.h"

namespace tessary::app {

class PageSkeletonWiz : public Wizard<PageSkeletonFields> {
    Q_OBJECT
public:
    PageSkeletonWiz();

    PathTriple* styleSheet() const { return styleSheet_; }
    PathTriple* script() const { return script_; }

protected:
    bool onOk() override;
    std::string compose(const PageSkeletonFields& f) override;

private:
    PathTriple* styleSheet_ = nullptr;
    PathTriple* script_ = nullptr;
};

class MediaWiz : public Wizard<MediaFields> {
    Q_OBJECT
public:
    MediaWiz();

    // The index must run from 0 to kSources - 1: operator[] does no range check, and the cast
    // turns -1 into a huge index.
    PathTriple* source(int i) const { return sources_[std::size_t(i)]; }
    PathTriple* track(int i) const { return tracks_[std::size_t(i)]; }
    PathTriple* poster() const { return poster_; }

protected:
    std::string compose(const MediaFields& f) override;

private:
    // The braces set each slot to null, so a row not yet filled reads as null and not as an
    // indeterminate pointer.
    std::array<PathTriple*, MediaFields::kSources> sources_{};
    std::array<PathTriple*, MediaFields::kTracks> tracks_{};
    PathTriple* poster_ = nullptr;
};

class ResponsiveImageWiz : public Wizard<ResponsiveImageFields> {
    Q_OBJECT
public:
    ResponsiveImageWiz();

    PathTriple* image() const { return image_; }
    PathTriple* candidate(int i) const { return candidates_[std::size_t(i)]; }
    PathTriple* source(int i) const { return sources_[std::size_t(i)]; }

protected:
    bool onOk() override;
    std::string compose(const ResponsiveImageFields& f) override;

private:
    PathTriple* image_ = nullptr;
    std::array<PathTriple*, ResponsiveImageFields::kCandidates> candidates_{};
    std::array<PathTriple*, ResponsiveImageFields::kSources> sources_{};
};

}  // namespace tessary::app
