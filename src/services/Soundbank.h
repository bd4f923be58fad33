/*
 * Gives the identifiers passed to QuilloSFX names that the compiler checks: a mistyped constant
 * fails to build, while a mistyped string is merely an unknown effect that plays nothing. The
 * groups are only scopes for finding a name, and playback receives the bare text, so the same
 * identifier plays the same effect whichever group it is taken from. The text has to agree with
 * the ID of an entry in a sound register; nothing here checks that it does. An identifier listed
 * in several groups is written out in each, so a change to it has to be made in all of them.
 */
#pragma once
// Identifiers of the sound registers, grouped as the sound designers file them.
// A constant is its identifier in upper case (SFX_MONEY = "SFX_Money"); an
// identifier may sit in several groups.

namespace Brindlex::System {

// Used without an object, as in Soundbank::Money::CASH. The constants are implicitly inline, so
// the header needs no source file of its own. Compare them by text and not by pointer: equal
// literals in two groups need not share an address.
struct Soundbank {
    // The broadest group: Realistics, Impacts, Elements, Weapons and Loops hold nothing that is
    // not also listed here. It is not a full list, though, as the voices, the interface sounds and
    // most of the money sounds are found only in their own groups.
    struct SFX {
        static constexpr const char* SFX_CARDBOARD = "SFX_Cardboard";
        static constexpr const char* SFX_GENERIC_BALL_BOUNCE = "SFX_GenericBallBounce";
        static constexpr const char* SFX_ICE_BREAK = "SFX_Ice_Break";
        static constexpr const char* SFX_ICE_FREEZE = "SFX_Ice_Freeze";
        static constexpr const char* SFX_LOOP_LIGHTSABER = "SFX_Loop_Lightsaber";
        static constexpr const char* SFX_MAP_OPEN = "SFX_Map_Open";
        static constexpr const char* SFX_PING_PONG_BALL = "SFX_PingPongBall";
        static constexpr const char* SFX_POTION_DRINK = "SFX_Potion_Drink";
        static constexpr const char* SFX_POWERUP_1 = "SFX_Powerup_1";
        static constexpr const char* SFX_POWERUP_2 = "SFX_Powerup_2";
        static constexpr const char* SFX_POWERUP_3 = "SFX_Powerup_3";
        // Listed three times, here and in Realistics and Elements, so renaming the effect means
        // editing three literals.
        static constexpr const char* SFX_WATER_DROP = "SFX_WaterDrop";
        static constexpr const char* SFX_CAR_HORNS = "SFX_CarHorns";
        static constexpr const char* SFX_CHESTS = "SFX_Chests";
        static constexpr const char* SFX_COINS = "SFX_Coins";
        static constexpr const char* SFX_CRUNCHES = "SFX_Crunches";
        static constexpr const char* SFX_CRYSTALS = "SFX_Crystals";
        static constexpr const char* SFX_EXPLOSIONS = "SFX_Explosions";
        // The constant's name does not show where the text has underscores: this one is
        // "SFX_Explosions_Small", but SFX_FOOTSTEPS_SNOW is "SFX_FootstepsSnow". Copy the text
        // from the register and do not derive it from the name.
        static constexpr const char* SFX_EXPLOSIONS_SMALL = "SFX_Explosions_Small";
        static constexpr const char* SFX_FIREWORKS = "SFX_Fireworks";
        static constexpr const char* SFX_FOOTSTEPS = "SFX_Footsteps";
        static constexpr const char* SFX_FOOTSTEPS_SNOW = "SFX_FootstepsSnow";
        static constexpr const char* SFX_GLASS_IMPACTS = "SFX_Glass_Impacts";
        static constexpr const char* SFX_GUNSHOTS = "SFX_Gunshots";
        static constexpr const char* SFX_HITS = "SFX_Hits";
        static constexpr const char* SFX_LITTLE_DOG_BARK = "SFX_LittleDogBark";
        static constexpr const char* SFX_SLEIGH_BELLS = "SFX_SleighBells";
        static constexpr const char* SFX_WHOOSHES = "SFX_Whooshes";
    };
    // The clicks and SFX_POP appear again in Interface; the first three identifiers are found only
    // here and carry no SFX_ prefix.
    struct UI {
        static constexpr const char* FINISH_BUILD = "FinishBuild";
        static constexpr const char* NEW_AREA = "NewArea";
        static constexpr const char* BUTTON_UPGRADE = "ButtonUpgrade";
        // Each number is an identifier of its own, so the caller chooses the click. A random
        // choice between clips is made inside one identifier, through the variants of its register
        // entry.
        static constexpr const char* SFX_CLICK_1 = "SFX_Click_1";
        static constexpr const char* SFX_CLICK_2 = "SFX_Click_2";
        static constexpr const char* SFX_CLICK_3 = "SFX_Click_3";
        static constexpr const char* SFX_POP = "SFX_Pop";
    };
    // None of these is repeated in another group. SFX_VOICE_ALERT is a different effect from the
    // numbered alerts in Alarms.
    struct Voices {
        static constexpr const char* SFX_VOICE_ALERT = "SFX_Voice_Alert";
        static constexpr const char* SFX_VOICE_ATTACK = "SFX_Voice_Attack";
        static constexpr const char* SFX_VOICE_BEHIND_YOU = "SFX_Voice_BehindYou";
        static constexpr const char* SFX_VOICE_BETTER_LUCK_NEXT_TIME = "SFX_Voice_BetterLuckNextTime";
        static constexpr const char* SFX_VOICE_BOSS = "SFX_Voice_Boss";
        static constexpr const char* SFX_VOICE_BYE_BYE = "SFX_Voice_ByeBye";
        static constexpr const char* SFX_VOICE_CANT_DO_THAT = "SFX_Voice_CantDoThat";
        // The spelling is part of the key: change it only together with the register entry that
        // carries it.
        static constexpr const char* SFX_VOICE_CAREFULL = "SFX_Voice_Carefull";
        static constexpr const char* SFX_VOICE_CONGRATULATIONS = "SFX_Voice_Congratulations";
        static constexpr const char* SFX_VOICE_CRYING_GIRL = "SFX_Voice_CryingGirl";
        static constexpr const char* SFX_VOICE_ISSOU = "SFX_Voice_Issou";
        static constexpr const char* SFX_VOICE_WILHELM = "SFX_Voice_Wilhelm";
    };
    // Every entry repeats one from the SFX group; SFX_GLASS_IMPACTS is also in Impacts, and
    // SFX_WATER_DROP in Elements.
    struct Realistics {
        static constexpr const char* SFX_CAR_HORNS = "SFX_CarHorns";
        static constexpr const char* SFX_FOOTSTEPS = "SFX_Footsteps";
        static constexpr const char* SFX_FOOTSTEPS_SNOW = "SFX_FootstepsSnow";
        static constexpr const char* SFX_GLASS_IMPACTS = "SFX_Glass_Impacts";
        static constexpr const char* SFX_LITTLE_DOG_BARK = "SFX_LittleDogBark";
        static constexpr const char* SFX_SLEIGH_BELLS = "SFX_SleighBells";
        static constexpr const char* SFX_WATER_DROP = "SFX_WaterDrop";
    };
    struct Impacts {
        static constexpr const char* SFX_HITS = "SFX_Hits";
        static constexpr const char* SFX_GLASS_IMPACTS = "SFX_Glass_Impacts";
        static constexpr const char* SFX_CRUNCHES = "SFX_Crunches";
        static constexpr const char* SFX_GENERIC_BALL_BOUNCE = "SFX_GenericBallBounce";
        static constexpr const char* SFX_PING_PONG_BALL = "SFX_PingPongBall";
    };
    struct Elements {
        static constexpr const char* SFX_ICE_BREAK = "SFX_Ice_Break";
        static constexpr const char* SFX_ICE_FREEZE = "SFX_Ice_Freeze";
        static constexpr const char* SFX_CRYSTALS = "SFX_Crystals";
        static constexpr const char* SFX_WATER_DROP = "SFX_WaterDrop";
    };
    struct Weapons {
        static constexpr const char* SFX_GUNSHOTS = "SFX_Gunshots";
        static constexpr const char* SFX_EXPLOSIONS = "SFX_Explosions";
        static constexpr const char* SFX_EXPLOSIONS_SMALL = "SFX_Explosions_Small";
        static constexpr const char* SFX_LOOP_LIGHTSABER = "SFX_Loop_Lightsaber";
    };
    // Being listed here does not make a sound loop. QuilloSFX::PlayLoop does that, and it takes a
    // separate loop name, which is also what StopLoop expects in place of this identifier.
    struct Loops {
        static constexpr const char* SFX_LOOP_LIGHTSABER = "SFX_Loop_Lightsaber";
    };
    // Mostly identifiers without the SFX_ prefix. The prefix is part of the text, so it cannot be
    // added or dropped at a call.
    struct Items {
        static constexpr const char* GEM = "Gem";
        static constexpr const char* MULTIPLY = "Multiply";
        static constexpr const char* SLIDE = "Slide";
        static constexpr const char* DIE = "Die";
        static constexpr const char* ADD_BALL = "AddBall";
        static constexpr const char* REDUCE_NUMBER = "ReduceNumber";
        static constexpr const char* ROCK = "Rock";
        static constexpr const char* BOUNCE = "Bounce";
        static constexpr const char* VALIDATE_MID_PART = "ValidateMidPart";
        static constexpr const char* DROP_BAG = "DropBag";
        static constexpr const char* SFX_CARDBOARD = "SFX_Cardboard";
        static constexpr const char* SFX_CHESTS = "SFX_Chests";
    };
    struct Cartoons {
        static constexpr const char* CARTOON_BOUNCE = "CartoonBounce";
        // "Pop" is not the "SFX_Pop" of UI and Interface; the two are looked up as separate
        // effects.
        static constexpr const char* POP = "Pop";
        static constexpr const char* SFX_SPAWN_POP = "SFX_SpawnPop";
        static constexpr const char* SFX_TRANSITION_POP = "SFX_TransitionPop";
    };
    struct bit {
        static constexpr const char* SFX_8BIT_1 = "SFX_8Bit_1";
        static constexpr const char* SFX_8BIT_2 = "SFX_8Bit_2";
    };
    struct Alarms {
        static constexpr const char* SFX_ALERT_1 = "SFX_Alert_1";
        static constexpr const char* SFX_ALERT_2 = "SFX_Alert_2";
    };
    // Shares the clicks and SFX_POP with UI, and SFX_STAR_COLLECT with Win.
    struct Interface {
        static constexpr const char* SFX_CLICK_1 = "SFX_Click_1";
        static constexpr const char* SFX_CLICK_2 = "SFX_Click_2";
        static constexpr const char* SFX_CLICK_3 = "SFX_Click_3";
        static constexpr const char* SFX_FUTURISTIC_BIP_1 = "SFX_FuturisticBip_1";
        static constexpr const char* SFX_FUTURISTIC_BIP_2 = "SFX_FuturisticBip_2";
        static constexpr const char* SFX_FUTURISTIC_BIP_3 = "SFX_FuturisticBip_3";
        static constexpr const char* SFX_FUTURISTIC_BIP_4 = "SFX_FuturisticBip_4";
        static constexpr const char* SFX_INTERFACE_SPECIAL_1 = "SFX_Interface_Special_1";
        static constexpr const char* SFX_INTERFACE_SPECIAL_2 = "SFX_Interface_Special_2";
        static constexpr const char* SFX_INTERFACE_SPECIAL_3 = "SFX_Interface_Special_3";
        static constexpr const char* SFX_INTERFACE_SPECIAL_4 = "SFX_Interface_Special_4";
        static constexpr const char* SFX_INTERFACE_SPECIAL_5 = "SFX_Interface_Special_5";
        static constexpr const char* SFX_POP = "SFX_Pop";
        static constexpr const char* SFX_STAR_COLLECT = "SFX_Star_Collect";
    };
    struct Loose {
        static constexpr const char* SFX_LOSE_1 = "SFX_Lose_1";
        static constexpr const char* SFX_LOSE_2 = "SFX_Lose_2";
        static constexpr const char* SFX_LOSE_3 = "SFX_Lose_3";
        static constexpr const char* SFX_LOSE_4 = "SFX_Lose_4";
    };
    // SFX_MONEY, SFX_CASHIER and CASH are three separate effects, not spellings of one. Only
    // SFX_COINS is listed elsewhere, in the SFX group.
    struct Money {
        static constexpr const char* SFX_MONEY = "SFX_Money";
        static constexpr const char* SFX_CASHIER = "SFX_Cashier";
        static constexpr const char* CASH = "Cash";
        static constexpr const char* SFX_COINS = "SFX_Coins";
        // Here and in the next constant, name and text share the same spelling; correcting the
        // text alone would break the match with a register entry spelt this way.
        static constexpr const char* SFX_CACH_REGISTERS = "SFX_CachRegisters";
        static constexpr const char* SFX_ITEM_PRUCHASES = "SFX_ItemPruchases";
    };
    // The numbered entries are independent identifiers, with no order or fallback between them: if
    // SFX_WIN_6 is not registered, no other win sound is played in its place by this table.
    struct Win {
        static constexpr const char* SFX_WIN_1 = "SFX_Win_1";
        static constexpr const char* SFX_WIN_2 = "SFX_Win_2";
        static constexpr const char* SFX_WIN_3 = "SFX_Win_3";
        static constexpr const char* SFX_WIN_4 = "SFX_Win_4";
        static constexpr const char* SFX_WIN_5 = "SFX_Win_5";
        static constexpr const char* SFX_WIN_6 = "SFX_Win_6";
        static constexpr const char* SFX_STAR_COLLECT = "SFX_Star_Collect";
    };
};

} // namespace Brindlex::System
