/*
 * Generates the id constants, their count and a table of them all from two lists of names, so the
 * three cannot drift apart. Each list is a macro that takes another macro X and applies it to
 * every name; the class passes in a different X for each product. One turns a name into a
 * constant, one into "+1" and one into an array entry. To add an id, add one X(...) to a list and
 * nothing else. All of it is settled at compile time, so there is no run-time state and no
 * initialisation order to respect.
 */
#pragma once
// The game's resource ids. Every constant's value is its own name, so code may name a
// resource either way. The per-level data texts are level1 to level1000.
#include <array>
#include <cstddef>
#include <string_view>

// clang-format off
#define KOVA_RESOURCE_LEVEL_IDS(X) \
    X(level1) X(level2) X(level3) X(level4) X(level5) X(level6) X(level7) X(level8) \
    X(level9) X(level10) X(level11) X(level12) X(level13) X(level14) X(level15) X(level16) \
    X(level17) X(level18) X(level19) X(level20) X(level21) X(level22) X(level23) X(level24) \
    X(level25) X(level26) X(level27) X(level28) X(level29) X(level30) X(level31) X(level32) \
    X(level33) X(level34) X(level35) X(level36) X(level37) X(level38) X(level39) X(level40) \
    X(level41) X(level42) X(level43) X(level44) X(level45) X(level46) X(level47) X(level48) \
    X(level49) X(level50) X(level51) X(level52) X(level53) X(level54) X(level55) X(level56) \
    X(level57) X(level58) X(level59) X(level60) X(level61) X(level62) X(level63) X(level64) \
    X(level65) X(level66) X(level67) X(level68) X(level69) X(level70) X(level71) X(level72) \
    X(level73) X(level74) X(level75) X(level76) X(level77) X(level78) X(level79) X(level80) \
    X(level81) X(level82) X(level83) X(level84) X(level85) X(level86) X(level87) X(level88) \
    X(level89) X(level90) X(level91) X(level92) X(level93) X(level94) X(level95) X(level96) \
    X(level97) X(level98) X(level99) X(level100) X(level101) X(level102) X(level103) X(level104) \
    X(level105) X(level106) X(level107) X(level108) X(level109) X(level110) X(level111) X(level112) \
    X(level113) X(level114) X(level115) X(level116) X(level117) X(level118) X(level119) X(level120) \
    X(level121) X(level122) X(level123) X(level124) X(level125) X(level126) X(level127) X(level128) \
    X(level129) X(level130) X(level131) X(level132) X(level133) X(level134) X(level135) X(level136) \
    X(level137) X(level138) X(level139) X(level140) X(level141) X(level142) X(level143) X(level144) \
    X(level145) X(level146) X(level147) X(level148) X(level149) X(level150) X(level151) X(level152) \
    X(level153) X(level154) X(level155) X(level156) X(level157) X(level158) X(level159) X(level160) \
    X(level161) X(level162) X(level163) X(level164) X(level165) X(level166) X(level167) X(level168) \
    X(level169) X(level170) X(level171) X(level172) X(level173) X(level174) X(level175) X(level176) \
    X(level177) X(level178) X(level179) X(level180) X(level181) X(level182) X(level183) X(level184) \
    X(level185) X(level186) X(level187) X(level188) X(level189) X(level190) X(level191) X(level192) \
    X(level193) X(level194) X(level195) X(level196) X(level197) X(level198) X(level199) X(level200) \
    X(level201) X(level202) X(level203) X(level204) X(level205) X(level206) X(level207) X(level208) \
    X(level209) X(level210) X(level211) X(level212) X(level213) X(level214) X(level215) X(level216) \
    X(level217) X(level218) X(level219) X(level220) X(level221) X(level222) X(level223) X(level224) \
    X(level225) X(level226) X(level227) X(level228) X(level229) X(level230) X(level231) X(level232) \
    X(level233) X(level234) X(level235) X(level236) X(level237) X(level238) X(level239) X(level240) \
    X(level241) X(level242) X(level243) X(level244) X(level245) X(level246) X(level247) X(level248) \
    X(level249) X(level250) X(level251) X(level252) X(level253) X(level254) X(level255) X(level256) \
    X(level257) X(level258) X(level259) X(level260) X(level261) X(level262) X(level263) X(level264) \
    X(level265) X(level266) X(level267) X(level268) X(level269) X(level270) X(level271) X(level272) \
    X(level273) X(level274) X(level275) X(level276) X(level277) X(level278) X(level279) X(level280) \
    X(level281) X(level282) X(level283) X(level284) X(level285) X(level286) X(level287) X(level288) \
    X(level289) X(level290) X(level291) X(level292) X(level293) X(level294) X(level295) X(level296) \
    X(level297) X(level298) X(level299) X(level300) X(level301) X(level302) X(level303) X(level304) \
    X(level305) X(level306) X(level307) X(level308) X(level309) X(level310) X(level311) X(level312) \
    X(level313) X(level314) X(level315) X(level316) X(level317) X(level318) X(level319) X(level320) \
    X(level321) X(level322) X(level323) X(level324) X(level325) X(level326) X(level327) X(level328) \
    X(level329) X(level330) X(level331) X(level332) X(level333) X(level334) X(level335) X(level336) \
    X(level337) X(level338) X(level339) X(level340) X(level341) X(level342) X(level343) X(level344) \
    X(level345) X(level346) X(level347) X(level348) X(level349) X(level350) X(level351) X(level352) \
    X(level353) X(level354) X(level355) X(level356) X(level357) X(level358) X(level359) X(level360) \
    X(level361) X(level362) X(level363) X(level364) X(level365) X(level366) X(level367) X(level368) \
    X(level369) X(level370) X(level371) X(level372) X(level373) X(level374) X(level375) X(level376) \
    X(level377) X(level378) X(level379) X(level380) X(level381) X(level382) X(level383) X(level384) \
    X(level385) X(level386) X(level387) X(level388) X(level389) X(level390) X(level391) X(level392) \
    X(level393) X(level394) X(level395) X(level396) X(level397) X(level398) X(level399) X(level400) \
    X(level401) X(level402) X(level403) X(level404) X(level405) X(level406) X(level407) X(level408) \
    X(level409) X(level410) X(level411) X(level412) X(level413) X(level414) X(level415) X(level416) \
    X(level417) X(level418) X(level419) X(level420) X(level421) X(level422) X(level423) X(level424) \
    X(level425) X(level426) X(level427) X(level428) X(level429) X(level430) X(level431) X(level432) \
    X(level433) X(level434) X(level435) X(level436) X(level437) X(level438) X(level439) X(level440) \
    X(level441) X(level442) X(level443) X(level444) X(level445) X(level446) X(level447) X(level448) \
    X(level449) X(level450) X(level451) X(level452) X(level453) X(level454) X(level455) X(level456) \
    X(level457) X(level458) X(level459) X(level460) X(level461) X(level462) X(level463) X(level464) \
    X(level465) X(level466) X(level467) X(level468) X(level469) X(level470) X(level471) X(level472) \
    X(level473) X(level474) X(level475) X(level476) X(level477) X(level478) X(level479) X(level480) \
    X(level481) X(level482) X(level483) X(level484) X(level485) X(level486) X(level487) X(level488) \
    X(level489) X(level490) X(level491) X(level492) X(level493) X(level494) X(level495) X(level496) \
    X(level497) X(level498) X(level499) X(level500) X(level501) X(level502) X(level503) X(level504) \
    X(level505) X(level506) X(level507) X(level508) X(level509) X(level510) X(level511) X(level512) \
    X(level513) X(level514) X(level515) X(level516) X(level517) X(level518) X(level519) X(level520) \
    X(level521) X(level522) X(level523) X(level524) X(level525) X(level526) X(level527) X(level528) \
    X(level529) X(level530) X(level531) X(level532) X(level533) X(level534) X(level535) X(level536) \
    X(level537) X(level538) X(level539) X(level540) X(level541) X(level542) X(level543) X(level544) \
    X(level545) X(level546) X(level547) X(level548) X(level549) X(level550) X(level551) X(level552) \
    X(level553) X(level554) X(level555) X(level556) X(level557) X(level558) X(level559) X(level560) \
    X(level561) X(level562) X(level563) X(level564) X(level565) X(level566) X(level567) X(level568) \
    X(level569) X(level570) X(level571) X(level572) X(level573) X(level574) X(level575) X(level576) \
    X(level577) X(level578) X(level579) X(level580) X(level581) X(level582) X(level583) X(level584) \
    X(level585) X(level586) X(level587) X(level588) X(level589) X(level590) X(level591) X(level592) \
    X(level593) X(level594) X(level595) X(level596) X(level597) X(level598) X(level599) X(level600) \
    X(level601) X(level602) X(level603) X(level604) X(level605) X(level606) X(level607) X(level608) \
    X(level609) X(level610) X(level611) X(level612) X(level613) X(level614) X(level615) X(level616) \
    X(level617) X(level618) X(level619) X(level620) X(level621) X(level622) X(level623) X(level624) \
    X(level625) X(level626) X(level627) X(level628) X(level629) X(level630) X(level631) X(level632) \
    X(level633) X(level634) X(level635) X(level636) X(level637) X(level638) X(level639) X(level640) \
    X(level641) X(level642) X(level643) X(level644) X(level645) X(level646) X(level647) X(level648) \
    X(level649) X(level650) X(level651) X(level652) X(level653) X(level654) X(level655) X(level656) \
    X(level657) X(level658) X(level659) X(level660) X(level661) X(level662) X(level663) X(level664) \
    X(level665) X(level666) X(level667) X(level668) X(level669) X(level670) X(level671) X(level672) \
    X(level673) X(level674) X(level675) X(level676) X(level677) X(level678) X(level679) X(level680) \
    X(level681) X(level682) X(level683) X(level684) X(level685) X(level686) X(level687) X(level688) \
    X(level689) X(level690) X(level691) X(level692) X(level693) X(level694) X(level695) X(level696) \
    X(level697) X(level698) X(level699) X(level700) X(level701) X(level702) X(level703) X(level704) \
    X(level705) X(level706) X(level707) X(level708) X(level709) X(level710) X(level711) X(level712) \
    X(level713) X(level714) X(level715) X(level716) X(level717) X(level718) X(level719) X(level720) \
    X(level721) X(level722) X(level723) X(level724) X(level725) X(level726) X(level727) X(level728) \
    X(level729) X(level730) X(level731) X(level732) X(level733) X(level734) X(level735) X(level736) \
    X(level737) X(level738) X(level739) X(level740) X(level741) X(level742) X(level743) X(level744) \
    X(level745) X(level746) X(level747) X(level748) X(level749) X(level750) X(level751) X(level752) \
    X(level753) X(level754) X(level755) X(level756) X(level757) X(level758) X(level759) X(level760) \
    X(level761) X(level762) X(level763) X(level764) X(level765) X(level766) X(level767) X(level768) \
    X(level769) X(level770) X(level771) X(level772) X(level773) X(level774) X(level775) X(level776) \
    X(level777) X(level778) X(level779) X(level780) X(level781) X(level782) X(level783) X(level784) \
    X(level785) X(level786) X(level787) X(level788) X(level789) X(level790) X(level791) X(level792) \
    X(level793) X(level794) X(level795) X(level796) X(level797) X(level798) X(level799) X(level800) \
    X(level801) X(level802) X(level803) X(level804) X(level805) X(level806) X(level807) X(level808) \
    X(level809) X(level810) X(level811) X(level812) X(level813) X(level814) X(level815) X(level816) \
    X(level817) X(level818) X(level819) X(level820) X(level821) X(level822) X(level823) X(level824) \
    X(level825) X(level826) X(level827) X(level828) X(level829) X(level830) X(level831) X(level832) \
    X(level833) X(level834) X(level835) X(level836) X(level837) X(level838) X(level839) X(level840) \
    X(level841) X(level842) X(level843) X(level844) X(level845) X(level846) X(level847) X(level848) \
    X(level849) X(level850) X(level851) X(level852) X(level853) X(level854) X(level855) X(level856) \
    X(level857) X(level858) X(level859) X(level860) X(level861) X(level862) X(level863) X(level864) \
    X(level865) X(level866) X(level867) X(level868) X(level869) X(level870) X(level871) X(level872) \
    X(level873) X(level874) X(level875) X(level876) X(level877) X(level878) X(level879) X(level880) \
    X(level881) X(level882) X(level883) X(level884) X(level885) X(level886) X(level887) X(level888) \
    X(level889) X(level890) X(level891) X(level892) X(level893) X(level894) X(level895) X(level896) \
    X(level897) X(level898) X(level899) X(level900) X(level901) X(level902) X(level903) X(level904) \
    X(level905) X(level906) X(level907) X(level908) X(level909) X(level910) X(level911) X(level912) \
    X(level913) X(level914) X(level915) X(level916) X(level917) X(level918) X(level919) X(level920) \
    X(level921) X(level922) X(level923) X(level924) X(level925) X(level926) X(level927) X(level928) \
    X(level929) X(level930) X(level931) X(level932) X(level933) X(level934) X(level935) X(level936) \
    X(level937) X(level938) X(level939) X(level940) X(level941) X(level942) X(level943) X(level944) \
    X(level945) X(level946) X(level947) X(level948) X(level949) X(level950) X(level951) X(level952) \
    X(level953) X(level954) X(level955) X(level956) X(level957) X(level958) X(level959) X(level960) \
    X(level961) X(level962) X(level963) X(level964) X(level965) X(level966) X(level967) X(level968) \
    X(level969) X(level970) X(level971) X(level972) X(level973) X(level974) X(level975) X(level976) \
    X(level977) X(level978) X(level979) X(level980) X(level981) X(level982) X(level983) X(level984) \
    X(level985) X(level986) X(level987) X(level988) X(level989) X(level990) X(level991) X(level992) \
    X(level993) X(level994) X(level995) X(level996) X(level997) X(level998) X(level999) X(level1000)


// Ids other than the numbered level texts, 223 of them. An entry becomes both a member name and,
// through #, the text of the id, so it must be a valid identifier, and respelling it changes the
// string that lookups use. Case counts: qipao and QiPao are two ids, and level is a different id
// from level1. Each line but the last must end in a backslash with nothing after it. A // comment
// inside the list would swallow the following lines, because lines are joined before comments are
// removed. New names placed in the middle shift the kAll index of those after them.
#define KOVA_RESOURCE_OTHER_IDS(X) \
    X(basketIn) X(basketOut) X(bigstar_DoubleFX_ani) X(bigstar_Double_FX) \
    X(Bigstar_idle) X(Bigstar_idle1) X(bigStar_ShowUp) X(blcokBoom_ShowUp) \
    X(blcokFly_ShowUp) X(blcokH_ShowUp) X(blcokV_ShowUp1) X(block_BoomDoubleFX_ani) \
    X(block_boom_Idle) X(block_fly_Idle) X(block_H_Idle) X(block_H_Idle1) \
    X(block_V_Idle) X(Bomb_PlusHV) X(coinSpinAni) X(collectionFX_ani) \
    X(donutCollect_Idle) X(element_bounce) X(element_prop) X(element_clear) \
    X(element_fall) X(element_idle) X(element_shakeAni) X(GridHighLightAni) \
    X(loadingCycle) X(winTrophy_ani) X(biankuang_donghua_ani) X(Box001) \
    X(CueLightSource) X(cup_level1_donghua1) X(cup_level1_donghua1shouji) X(cup_level2_donghua1) \
    X(cup_level2_donghua1shouji) X(cup_level3_donghua1) X(cup_level3_donghua1shouji) X(cup_level4_donghua1) \
    X(daiji_huojian2_ani) X(daiji_huojian_ani) X(daiji_mofang_ani) X(daiji_zhadan_ani) \
    X(dropRebound) X(NewObject) X(guoguanxingxing_donghua1_ani) X(guoguanxingxing_donghua2_ani) \
    X(guoguanxingxing_donghua3_ani) X(huojian_chuxian) X(huojian_chuxian2) X(huojian_zhadan_ani) \
    X(jiantou_ani) X(LOGO_up) X(mofang_chuxian) X(mofang_mofang_ani) \
    X(mofang_shuangcaiqiu) X(mofang_xuanzhuan) X(qipanzhenping) X(remove) \
    X(shadow_dropRebound) X(shadow_remove) X(shouji) X(shoujixiaochu) \
    X(show3D) X(shuaxin0_ani) X(shuaxin1_ani) X(shuaxin2_ani) \
    X(t1) X(xuanzhong_biankuang_ani) X(zhadan_chuxian) X(zhadan_zhadan_ani) \
    X(CAI978) X(Cunia) X(bingdiban1) X(bingdiban2) \
    X(bingdiban3) X(box1) X(box2) X(box3) \
    X(box4) X(bubble) X(catWindow) X(cloud) \
    X(ColorCake) X(createMouth) X(darkButtomGrid) X(diban1) \
    X(diban2) X(doughnut) X(doughnutCollect) X(FruitItem01) \
    X(FruitItem01_F) X(FruitItem01_H) X(FruitItem01_S) X(FruitItem01_T) \
    X(FruitItem02) X(FruitItem02_F) X(FruitItem02_H) X(FruitItem02_S) \
    X(FruitItem02_T) X(FruitItem03) X(FruitItem03_F) X(FruitItem03_H) \
    X(FruitItem03_S) X(FruitItem03_T) X(FruitItem04) X(FruitItem04_F) \
    X(FruitItem04_H) X(FruitItem04_S) X(FruitItem04_T) X(FruitItem05) \
    X(FruitItem05_F) X(FruitItem05_H) X(FruitItem05_S) X(FruitItem05_T) \
    X(FruitItem06) X(FruitItem06_F) X(FruitItem06_H) X(FruitItem06_S) \
    X(FruitItem06_T) X(heliu) X(hengshuxiao) X(ice1) \
    X(ice2) X(ice3) X(ironchain1) X(ironchain2) \
    X(item_cookie) X(ligthButtomGrid) X(mangostean) X(meadow) \
    X(POPSICLECollect) X(POPSICLE_1) X(POPSICLE_2) X(POPSICLE_3) \
    X(POPSICLE_4) X(POPSICLE_5) X(qipao) X(rope1) \
    X(rope2) X(slime) X(slimeTop) X(spacerStrip) \
    X(stone) X(terrain_down) X(terrain_up) X(transfergate) \
    X(ufo) X(windowCollect) X(zhadan) X(ItemChuizi) \
    X(jiantou) X(logo_donghua) X(xuanzhong_biankuang) X(BingDiBan) \
    X(BingDong) X(BingGan) X(BuShu) X(Niao) \
    X(QiPao) X(SuoLian) X(TianPin) X(YuNi) \
    X(YuNiBingDong) X(Harmer) X(mofang_xian_dian) X(twoCaiqiu_xian) \
    X(ButterflySpine) X(gridElimate) X(lineSpine) X(rainBoomSpine) \
    X(rainDoubleBoomSpine) X(rainLine) X(SkillOHSpine) X(SkillOOSpine) \
    X(SkillOSpine) X(WenZi) X(split_frame) X(split_goal) \
    X(split_grid) X(split_Item) X(split_moves) X(BlackColor) \
    X(Canvas) X(CanvasDead) X(CanvasFail) X(CanvasGuide) \
    X(goalItem) X(ItemScore) X(NeedPlane) X(PanelGame) \
    X(PanelTest) X(RectGuidance_Panel) X(AudioControl) X(CollectMove_01) \
    X(GridPrefab) X(ItemGoat) X(LevelItem) X(PanelBuyItem) \
    X(PanelGuide) X(PanelItem) X(PanelLoading) X(PanelLose) \
    X(PanelMain) X(PanelNetworkTips) X(PanelNoMoves) X(PanelPause) \
    X(PanelYinSi) X(PanelAgeTip) X(Panelresurrection) X(PanelTargetboard) \
    X(PanelWin) X(Propsbar) X(UILevel) X(ConfigCurve) \
    X(ConfigDev) X(ConfigSpeed) X(ConfigTime) X(elimateGrid) \
    X(level) X(AudioSpace) X(levelconfig)

// clang-format on

class ResourceId {
  public:
// For level1 this expands to: static constexpr std::string_view level1 = "level1"; with the
// semicolon included, which is why the lists need no separators. The # operator quotes the name
// exactly as it is spelled in the list. The views refer to string literals, so they stay valid for
// the whole run and may be kept without copying. Comparison is by content, so an id assembled at
// run time, say "level" followed by "12", equals ResourceId::level12. The helper macro is
// undefined right after use so that its name does not leak into files including this header.
#define KOVA_RESOURCE_ID_CONSTANT(name) static constexpr std::string_view name = #name;
    // Both lists expand into the same class scope, so a name that appears twice, within one list
    // or across the two, is a redefinition and stops the build. The names kCount, kAll and
    // ResourceId are taken by the class itself and cannot be used as ids either. A third list
    // would have to be expanded here, in kCount and in kAll alike.
    KOVA_RESOURCE_LEVEL_IDS(KOVA_RESOURCE_ID_CONSTANT)
    KOVA_RESOURCE_OTHER_IDS(KOVA_RESOURCE_ID_CONSTANT)
#undef KOVA_RESOURCE_ID_CONSTANT

    // Every id in declaration order. The size is spelled out: deducing it from a thousand
    // initialisers goes past clang's limit on fold expressions.
#define KOVA_RESOURCE_ID_ONE(name) +1
    static constexpr std::size_t kCount = 0 KOVA_RESOURCE_LEVEL_IDS(KOVA_RESOURCE_ID_ONE)
        KOVA_RESOURCE_OTHER_IDS(KOVA_RESOURCE_ID_ONE);
#undef KOVA_RESOURCE_ID_ONE
// The comma belongs to the entry, so the two lists can follow each other directly, and the one
// left after the last entry is allowed in a braced initialiser. The text comes from the same #
// quoting as the constants, so each entry equals the constant of that name.
#define KOVA_RESOURCE_ID_ENTRY(name) std::string_view(#name),
    // The size comes from the counting macro: each name contributes "+1", so three names would
    // give 0 +1 +1 +1 = 3, and the lists give 1000 + 223 = 1223. Counting and filling must expand
    // the same lists: a size too small would not compile, and one too large would leave empty
    // views at the end. Level n sits at index n - 1, so level1000 is at 999, basketIn follows at
    // 1000 and levelconfig ends the table at 1222. The order is that of the lists, not
    // alphabetical (level2 comes before level10), so a binary search by text would not work on it.
    static constexpr std::array<std::string_view, kCount> kAll{KOVA_RESOURCE_LEVEL_IDS(
        KOVA_RESOURCE_ID_ENTRY) KOVA_RESOURCE_OTHER_IDS(KOVA_RESOURCE_ID_ENTRY)};
#undef KOVA_RESOURCE_ID_ENTRY
};
