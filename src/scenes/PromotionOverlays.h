#pragma once

// The house advert overlay and the store's rating panel, each on a canvas of its own above the
// scenes and below the parent gate, kept across scenes with the managers they carry: the advert
// managers (which fetch the list and the pictures when created), the rating prompt and the store
// stand-in. Hidden until shown; while shown, each takes every press meant for what is behind.
class PromotionOverlays {
  public:
    static constexpr const char* AdvertCanvasName = "Advert";
    static constexpr const char* RatingCanvasName = "Rating";
    static constexpr int SortOrder = 850;  // above the scene, below the parent gate and the fader

    static void Create();
};
