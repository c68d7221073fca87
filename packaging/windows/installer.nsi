; The Windows installer of QZT38: for the current user or for all users of
; the computer, with a Start-menu folder (the manual, the uninstaller), an
; entry in Apps & features, and lessambig on PATH if asked for. It installs
; silently with /S; then /CurrentUser or /AllUsers chooses for whom (all
; users where the account may, otherwise the current user), /PATH puts
; lessambig on PATH, and /D=FOLDER, last, the folder.
;   makensis -DVERSION=1.0.0 -DFILES=FOLDER -DOUTFILE=qzt38-1.0.0-setup.exe installer.nsi
; FOLDER holds the files installed: those of the portable archive.
Unicode true
; 64-bit Windows only, whose programs these are.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "QZT38"
!define PUBLISHER "QZT38 developers"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\${PRODUCT}"
!define PRODUCT_KEY "Software\${PRODUCT}"
; The installer's own notes, apart from whatever the programs keep.
!define SETTINGS_KEY "${PRODUCT_KEY}\Setup"
!define USER_ENVIRONMENT "Environment"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}, MIT License"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallFolder"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var FolderGiven ; the folder of /D, which the install mode would replace
Var MadeFolder  ; the outermost folder that the install makes, if any

Section "${PRODUCT} programs" SectionPrograms
  SectionIn RO
  ; The folders above $INSTDIR that this install makes, so that the
  ; uninstaller takes them away again (when they are empty).
  StrCpy $MadeFolder ""
  StrCpy $R0 $INSTDIR
  ${Do}
    ${GetParent} $R0 $R0
    ${If} $R0 == ""
    ${OrIf} ${FileExists} "$R0\*.*"
      ${Break}
    ${EndIf}
    StrCpy $MadeFolder $R0
  ${Loop}
  SetOutPath "$INSTDIR"
  File "${FILES}\lessambig.exe"
  File "${FILES}\lessambig.txt"
!ifdef WITH_WINDOW
  File "${FILES}\qzt38.exe"
!endif
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
!ifdef WITH_WINDOW
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\qzt38.exe"
!endif
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\lessambig manual.lnk" "$INSTDIR\lessambig.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe" \
    "/$MultiUser.InstallMode"

  ; Apps & features, in the hive of the install mode (SHCTX); a list that
  ; is not there yet is this install's to take away again.
  ClearErrors
  EnumRegKey $R0 SHCTX "${UNINSTALL_LIST}" 0
  ${If} ${Errors}
    WriteRegDWORD SHCTX "${SETTINGS_KEY}" "MadeUninstallList" 1
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; Where the next install goes, and for whom.
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallFolder" "$INSTDIR"
  WriteRegStr SHCTX "${SETTINGS_KEY}" "MadeFolder" "$MadeFolder"
SectionEnd

; The PATH of the install mode: the user's, or the one of all users.
!macro EnvironmentKey HIVE KEY
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy ${HIVE} HKLM
    StrCpy ${KEY} "${SYSTEM_ENVIRONMENT}"
  ${Else}
    StrCpy ${HIVE} HKCU
    StrCpy ${KEY} "${USER_ENVIRONMENT}"
  ${EndIf}
!macroend

; $R0 = the PATH of the install mode, empty when it has no value; the
; error flag when it is longer than this installer can hold (with the
; folder added), which then leaves it alone rather than cut it.
!macro ReadPath UN
Function ${UN}ReadPath
  StrCpy $R0 ""
  ClearErrors
  ${If} $MultiUser.InstallMode == "AllUsers"
    ReadRegStr $R0 HKLM "${SYSTEM_ENVIRONMENT}" "Path"
  ${Else}
    ReadRegStr $R0 HKCU "${USER_ENVIRONMENT}" "Path"
  ${EndIf}
  ${IfNot} ${Errors}
    StrLen $R2 $R0
    StrLen $R3 $INSTDIR
    IntOp $R2 $R2 + $R3
    ${If} $R2 >= ${NSIS_MAX_STRLEN}
      SetErrors
    ${EndIf}
    Return
  ${EndIf}
  ; No value, or one too long to be read: told apart by the names there are.
  StrCpy $R2 0
  ${Do}
    ${If} $MultiUser.InstallMode == "AllUsers"
      EnumRegValue $R3 HKLM "${SYSTEM_ENVIRONMENT}" $R2
    ${Else}
      EnumRegValue $R3 HKCU "${USER_ENVIRONMENT}" $R2
    ${EndIf}
    ${If} $R3 == ""
      ClearErrors
      Return
    ${EndIf}
    ${If} $R3 == "Path"
      SetErrors
      Return
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro ReadPath ""
!insertmacro ReadPath "un."

!macro WritePath
  ${If} $MultiUser.InstallMode == "AllUsers"
    WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" $R0
  ${Else}
    WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" $R0
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

; $R0 without its entries that are $INSTDIR (case aside, with or without a
; final backslash), in $R4; $R5 = 1 when there was one.
!macro DropFolder UN
Function ${UN}DropFolder
  StrCpy $R4 ""
  StrCpy $R5 0
  StrCpy $R6 $R0
  ${Do}
    ; The entry before the next semicolon.
    StrCpy $R2 0
    ${Do}
      StrCpy $R3 $R6 1 $R2
      ${If} $R3 == ""
      ${OrIf} $R3 == ";"
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R7 $R6 $R2
    IntOp $R2 $R2 + 1
    StrCpy $R6 $R6 "" $R2
    ${If} $R7 == $INSTDIR
    ${OrIf} $R7 == "$INSTDIR\"
      StrCpy $R5 1
    ${ElseIf} $R7 != ""
      ${If} $R4 == ""
        StrCpy $R4 $R7
      ${Else}
        StrCpy $R4 "$R4;$R7"
      ${EndIf}
    ${EndIf}
  ${LoopUntil} $R3 == ""
FunctionEnd
!macroend
!insertmacro DropFolder ""
!insertmacro DropFolder "un."

Section /o "Put lessambig on PATH" SectionPath
  Call ReadPath
  ${If} ${Errors}
    DetailPrint "PATH is too long to be changed safely here; add $INSTDIR to it yourself."
    MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is too long for Setup to change it safely. Add $INSTDIR to it yourself." /SD IDOK
    Return
  ${EndIf}
  Call DropFolder
  ${If} $R5 == 1
    Return ; already there
  ${EndIf}
  ${If} $R0 == ""
    StrCpy $R0 $INSTDIR
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  !insertmacro WritePath
  ; The uninstaller takes it out again only when this installer put it in.
  WriteRegDWORD SHCTX "${SETTINGS_KEY}" "OnPath" 1
SectionEnd

Function .onInit
  StrCpy $FolderGiven $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $R8 SHCTX "${SETTINGS_KEY}" "OnPath"
  ${If} $R8 == 1
    Call un.ReadPath
    ${If} ${Errors}
      DetailPrint "PATH is too long to be changed safely here; take $INSTDIR out of it yourself."
    ${Else}
      Call un.DropFolder
      ${If} $R5 == 1
        StrCpy $R0 $R4
        ${If} $R0 == ""
          ; A PATH of this folder alone was made by the installer.
          ${If} $MultiUser.InstallMode == "AllUsers"
            DeleteRegValue HKLM "${SYSTEM_ENVIRONMENT}" "Path"
          ${Else}
            DeleteRegValue HKCU "${USER_ENVIRONMENT}" "Path"
          ${EndIf}
          SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${Else}
          !insertmacro WritePath
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\lessambig manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\lessambig.exe"
  Delete "$INSTDIR\qzt38.exe"
  Delete "$INSTDIR\lessambig.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: what the user put there stays.
  RMDir "$INSTDIR"
  ReadRegStr $R1 SHCTX "${SETTINGS_KEY}" "MadeFolder"
  ${If} $R1 != ""
    StrCpy $R0 $INSTDIR
    ${Do}
      ${GetParent} $R0 $R0
      ${If} $R0 == ""
        ${Break}
      ${EndIf}
      RMDir $R0
    ${LoopUntil} $R0 == $R1
  ${EndIf}
  ReadRegDWORD $R2 SHCTX "${SETTINGS_KEY}" "MadeUninstallList"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${If} $R2 == 1
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_LIST}"
  ${EndIf}
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
  DeleteRegKey /ifempty SHCTX "${PRODUCT_KEY}"
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd
